#pragma once
// One open connection: where the register is, its serial, the texts handed out for it (freed
// with the record) and the task-id counter. No socket stays open between calls.

#include <atomic>

#include <QByteArray>
#include <QList>
#include <QString>

#include "base/export.h"

class KORVEX3_EXPORT ConnectionInfo {
public:
    static constexpr quint16 kDefaultPort = 8080;

    ConnectionInfo() = default;
    ~ConnectionInfo();
    ConnectionInfo(const ConnectionInfo&) = delete;
    ConnectionInfo& operator=(const ConnectionInfo&) = delete;

    // Keeps a NUL-terminated copy of text (up to its first NUL) until the record is destroyed.
    const char* addString(const QByteArray& text);
    // The task id of the next operation with a task id (an atomic fetch-and-add). After
    // 4294967295 the counter comes round to 0, which means "no task" to the register: skipped.
    quint32 takeTaskId()
    {
        quint32 task = 0;
        while (task == 0)
            task = quint32(nextTaskId.fetch_add(1));
        return task;
    }

    QString serial;
    QString host;
    quint16 port = kDefaultPort;
    QList<const char*> strings;
    std::atomic<int> nextTaskId{1};
};

namespace korvex {
// Frees the texts in `strings` and empties the list: the pointers handed out become invalid.
void freeTexts(QList<const char*>& strings);
}  // namespace korvex
