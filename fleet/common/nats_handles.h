/*
 * Ties each nats.c type to its own destroy function through a unique_ptr deleter, so a handle is
 * freed on every return path, when its owner is reset or goes out of scope. The aliases differ
 * only in the type and the function, and all of them share NatsDestroy.
 */
#pragma once
// Owners of nats.c objects, so that every path out of a function destroys what it made.

#include <memory>

#include <nats/nats.h>

namespace korvex3_fleet {

// The destroy function is a template argument, so each deleter is an empty type that stores no
// function pointer.
template <auto destroy>
struct NatsDestroy {
    template <typename T>
    void operator()(T* object) const
    {
        if (object)
            destroy(object);
    }
};

using NatsOptionsPtr = std::unique_ptr<natsOptions, NatsDestroy<natsOptions_Destroy>>;
using ConnectionPtr = std::unique_ptr<natsConnection, NatsDestroy<natsConnection_Destroy>>;
using JetStreamPtr = std::unique_ptr<jsCtx, NatsDestroy<jsCtx_Destroy>>;
using MessagePtr = std::unique_ptr<natsMsg, NatsDestroy<natsMsg_Destroy>>;
using SubscriptionPtr = std::unique_ptr<natsSubscription, NatsDestroy<natsSubscription_Destroy>>;
using StreamInfoPtr = std::unique_ptr<jsStreamInfo, NatsDestroy<jsStreamInfo_Destroy>>;
using ConsumerInfoPtr = std::unique_ptr<jsConsumerInfo, NatsDestroy<jsConsumerInfo_Destroy>>;
using PubAckPtr = std::unique_ptr<jsPubAck, NatsDestroy<jsPubAck_Destroy>>;
using KeyValuePtr = std::unique_ptr<kvStore, NatsDestroy<kvStore_Destroy>>;
using KvEntryPtr = std::unique_ptr<kvEntry, NatsDestroy<kvEntry_Destroy>>;
using KvWatcherPtr = std::unique_ptr<kvWatcher, NatsDestroy<kvWatcher_Destroy>>;

}  // namespace korvex3_fleet
