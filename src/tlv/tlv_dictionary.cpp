#include "tlv/tlv_dictionary.h"

#include <array>
#include <atomic>

namespace {

// The factory's dictionaries answer find() from a table by tag: every request and reply looks
// up each tag it touches, and a walk down the map cost more than the rest of a small reply.
// Every tag of their tables is below this; a larger one is looked up in the map.
constexpr quint16 kIndexedTags = 256;

struct TagIndex {
    // Set once its rows are in place; a dictionary built by a caller is never one of these.
    std::atomic<const TLVDictionary*> dictionary{nullptr};
    std::array<const TLVDictionary::TagDef*, kIndexedTags> rows{};
};

std::array<TagIndex, 3> tagIndexes;

void buildIndex(TagIndex& index, const TLVDictionary* dictionary)
{
    for (quint16 tag = 0; tag < kIndexedTags; ++tag)
        index.rows[tag] = dictionary->find(tag);
    index.dictionary.store(dictionary, std::memory_order_release);
}

}  // namespace

TLVDictionary::TLVDictionary(const TLVJsonMapping* table)
{
    if (!table)
        return;
    for (const TLVJsonMapping* row = table; row->tag != 0; ++row)
        tags.insert(row->tag, TagDef{row->type, row->name ? row->name : ""});
}

TLVDictionary::~TLVDictionary() = default;

std::string TLVDictionary::name(quint16 tag) const
{
    const TagDef* def = find(tag);
    return def ? def->name : std::string();
}

TLVDictionary::TagDef TLVDictionary::definition(quint16 tag) const
{
    const TagDef* def = find(tag);
    return def ? *def : TagDef();
}

const TLVDictionary::TagDef* TLVDictionary::find(quint16 tag) const
{
    if (tag < kIndexedTags)
        for (const TagIndex& index : tagIndexes)
            if (index.dictionary.load(std::memory_order_acquire) == this)
                return index.rows[tag];
    const auto row = tags.constFind(tag);
    return row == tags.constEnd() ? nullptr : &*row;
}

TLVDictionarySet TLVDictionaryFactory::_instance{nullptr, nullptr, nullptr};

TLVDictionarySet* TLVDictionaryFactory::instance()
{
    // A function's static is built once, thread-safe, and built again on the next call when its
    // initialiser throws (allocation failure), as required; after that it costs one test, which
    // matters as every request and reply asks for the dictionary.
    static const bool built = [] {
        auto* net = new TLVDictionary(NetServerMap);
        auto* receipt = new TLVDictionary(ReceiptMap);
        auto* cloud = new TLVDictionary(CloudMap);
        buildIndex(tagIndexes[0], net);
        buildIndex(tagIndexes[1], receipt);
        buildIndex(tagIndexes[2], cloud);
        _instance = TLVDictionarySet{net, receipt, cloud};
        return true;
    }();
    (void)built;
    return &_instance;
}
