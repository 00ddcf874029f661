/*
 * Checks the three shipped tag tables and the dictionaries built from them. Each table's row count
 * and CRC32 fingerprint are pinned, together with its ascending tags, unique keys and
 * numeric-or-zero types. Lookups of known and missing tags are tested through definition(), name()
 * and find(). Dictionaries built from a caller's own table and from a null table are tested as
 * well. The factory must build its set once and hand the same pointers to every thread. kTables is
 * the one link from a table's name to both its raw rows and its factory dictionary.
 */
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "link/crc32.h"
#include "tlv/tag_tables.h"
#include "tlv/tlv_dictionary.h"

namespace {

// Pairs a shipped row array, ended by a tag-0 row, with a function that yields the factory
// dictionary built from it.
struct Table {
    const char* name;
    const TLVJsonMapping* rows;
    const TLVDictionary* (*dictionary)();
};

// The lambdas reach the factory only when a test calls them, not when this array is set up.
const Table kTables[] = {
    {"NetServerMap", NetServerMap, [] { return static_cast<const TLVDictionary*>(TLVDictionaryFactory::instance()->netServer); }},
    {"ReceiptMap", ReceiptMap, [] { return static_cast<const TLVDictionary*>(TLVDictionaryFactory::instance()->receipt); }},
    {"CloudMap", CloudMap, [] { return static_cast<const TLVDictionary*>(TLVDictionaryFactory::instance()->cloud); }},
};

// Linear search by name; an unknown name throws std::invalid_argument, which gtest reports as a
// failure of the running test.
const Table& table(const char* name)
{
    for (const Table& t : kTables)
        if (std::string(t.name) == name)
            return t;
    throw std::invalid_argument(name);
}

// Copies rows up to, and not including, the first row with tag 0; the array must hold such a row.
std::vector<TLVJsonMapping> rowsOf(const TLVJsonMapping* rows)
{
    std::vector<TLVJsonMapping> out;
    for (; rows->tag != 0; ++rows)
        out.push_back(*rows);
    return out;
}

// "tag type key\n" for every row: one number that changes with any row of the vocabulary.
quint32 fingerprint(const std::vector<TLVJsonMapping>& rows)
{
    // A row with tag 6, type 0 and key serial adds "6 0 serial\n". The name check in
    // HoldTheProtocolVocabulary uses ASSERT_NE, which ends that test on a null name before this
    // append meets it.
    std::string text;
    for (const TLVJsonMapping& row : rows)
        text += std::to_string(row.tag) + " " + std::to_string(row.type) + " " + row.name + "\n";
    // Any change to a tag, type, key or the rows' order changes this CRC32, and with it the pinned
    // constant.
    return korvex::Crc32(reinterpret_cast<const unsigned char*>(text.data()), unsigned(text.size()));
}

// What one table must look like: its kTables name, its row count and its fingerprint.
struct Shape {
    const char* table;
    std::size_t rows;
    quint32 fingerprint;
};

TEST(TagTables, HoldTheProtocolVocabulary)
{
    // A deliberate change to a table needs its count and fingerprint here changed with it.
    const Shape shapes[] = {
        {"NetServerMap", 169, 0x7A0C2F8Fu},
        {"ReceiptMap", 80, 0x3AB39500u},
        {"CloudMap", 9, 0x1A32659Bu},
    };
    for (const Shape& s : shapes) {
        // Labels every failure in this iteration with the table's name.
        SCOPED_TRACE(s.table);
        const std::vector<TLVJsonMapping> rows = rowsOf(table(s.table).rows);
        // ASSERT_EQ ends the whole test at the first table whose count differs, before the per-row
        // checks run.
        ASSERT_EQ(rows.size(), s.rows);
        std::set<std::string> keys;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            ASSERT_NE(rows[i].name, nullptr) << "tag " << rows[i].tag;
            // insert's second member is false when the key was already seen in this table.
            EXPECT_TRUE(keys.insert(rows[i].name).second) << "repeated key " << rows[i].name;
            // Type 0 is the only non-numeric type allowed; rows such as serial and body below
            // carry it.
            EXPECT_TRUE(rows[i].type == 0 || tlv_type::isNumeric(rows[i].type)) << "tag " << rows[i].tag;
            if (i > 0) {
                // Strictly ascending tags also rule out a tag appearing twice.
                EXPECT_LT(rows[i - 1].tag, rows[i].tag) << "rows out of ascending order";
            }
        }
        EXPECT_EQ(fingerprint(rows), s.fingerprint) << "a row of the vocabulary changed";
    }
}

// The flat tables by tag (the dictionaries' lookup, the key order of replies written as text)
// hold the tags below 256: a device tag above would be left out of such a reply.
TEST(TagTables, DeviceTagsAreBelow256)
{
    // Only NetServerMap, the device vocabulary, is held to this bound.
    for (const TLVJsonMapping& row : rowsOf(NetServerMap))
        EXPECT_LT(row.tag, 256) << row.name;
}

// One expected lookup; a missing tag is written with an empty name and type 0.
struct Row {
    const char* table;
    quint16 tag;
    const char* name;  // "" for a tag the table does not define
    quint16 type;
};

TEST(TLVDictionary, LooksUpTheShippedTables)
{
    // The missing tags sit at both ends of each range (0, 0xFFFF) and in the gaps between defined
    // tags, such as 55 and 56 between task_id and boot_version.
    const Row rows[] = {
        {"NetServerMap", 1, "version", 2},
        {"NetServerMap", 6, "serial", 0},
        {"NetServerMap", 7, "cmd", 2},
        {"NetServerMap", 8, "response", 2},
        {"NetServerMap", 9, "body", 0},
        {"NetServerMap", 15, "shift_cash", 8},
        {"NetServerMap", 19, "fd_doc_type", 1},
        {"NetServerMap", 20, "fd_doc_id", 4},
        {"NetServerMap", 30, "extended", 4},
        {"NetServerMap", 53, "task_id", 4},
        {"NetServerMap", 54, "flash_bank", 1},
        {"NetServerMap", 57, "boot_version", 4},
        {"NetServerMap", 65, "client_version", 4},
        {"NetServerMap", 100, "fd_error", 1},
        {"NetServerMap", 126, "mark_stamp", 0},
        {"NetServerMap", 129, "goods_id", 2},
        {"NetServerMap", 140, "forbid_print", 1},
        {"NetServerMap", 142, "unit_id", 1},
        {"NetServerMap", 167, "reg_reason_ext", 4},
        {"NetServerMap", 169, "payment_qrcode", 0},
        {"NetServerMap", 175, "additional_props", 0},
        {"ReceiptMap", 100, "datetime", 4},
        {"ReceiptMap", 111, "price", 8},
        {"ReceiptMap", 113, "discount", 8},
        {"ReceiptMap", 116, "dept_id", 1},
        {"ReceiptMap", 118, "receipt_item", 0},
        {"ReceiptMap", 120, "user_id", 1},
        {"ReceiptMap", 128, "correction_date", 2},
        {"ReceiptMap", 170, "global_count", 4},
        {"ReceiptMap", 183, "provider_inn", 0},
        {"CloudMap", 20, "dev_context", 2},
        {"CloudMap", 21, "fd_number", 0},
        {"CloudMap", 27, "goods_count", 4},
        {"CloudMap", 28, "fd_ext_mode", 1},
        // Tags the tables leave out.
        {"NetServerMap", 0, "", 0},
        {"NetServerMap", 55, "", 0},
        {"NetServerMap", 56, "", 0},
        {"NetServerMap", 127, "", 0},
        {"NetServerMap", 128, "", 0},
        {"NetServerMap", 141, "", 0},
        {"NetServerMap", 168, "", 0},
        {"NetServerMap", 176, "", 0},
        {"NetServerMap", 0xFFFF, "", 0},
        {"ReceiptMap", 0, "", 0},
        {"ReceiptMap", 1, "", 0},
        {"ReceiptMap", 99, "", 0},
        {"ReceiptMap", 112, "", 0},
        {"ReceiptMap", 114, "", 0},
        {"ReceiptMap", 115, "", 0},
        {"ReceiptMap", 119, "", 0},
        {"ReceiptMap", 184, "", 0},
        {"CloudMap", 0, "", 0},
        {"CloudMap", 19, "", 0},
        {"CloudMap", 29, "", 0},
    };
    for (const Row& r : rows) {
        const TLVDictionary* dictionary = table(r.table).dictionary();
        // definition() yields a value even for a missing tag, expected here as an empty name with
        // type 0.
        const TLVDictionary::TagDef def = dictionary->definition(r.tag);
        EXPECT_EQ(dictionary->name(r.tag), r.name) << r.table << " tag " << r.tag;
        EXPECT_EQ(def.name, r.name) << r.table << " tag " << r.tag;
        EXPECT_EQ(def.type, r.type) << r.table << " tag " << r.tag;
        // find() instead gives a pointer, null for a tag the table leaves out.
        const TLVDictionary::TagDef* found = dictionary->find(r.tag);
        // A pointer must come back exactly when the row names a tag, so that find() and
        // definition() agree on which tags exist.
        ASSERT_EQ(found != nullptr, *r.name != '\0') << r.table << " tag " << r.tag;
        if (found) {
            EXPECT_EQ(found->name, r.name);
            EXPECT_EQ(found->type, r.type);
        }
    }
}

TEST(TLVDictionary, FactoryDictionariesHoldEveryRowOfTheirTable)
{
    // Feeds every row of every table back through its factory dictionary; each must come out with
    // its own key and type.
    for (const Table& t : kTables) {
        for (const TLVJsonMapping& row : rowsOf(t.rows)) {
            const TLVDictionary::TagDef def = t.dictionary()->definition(row.tag);
            EXPECT_EQ(def.name, row.name) << t.name << " tag " << row.tag;
            EXPECT_EQ(def.type, row.type) << t.name << " tag " << row.tag;
        }
    }
}

struct OwnTableCase {
    const char* what;
    std::vector<TLVJsonMapping> rows;  // ends with a tag-0 row
    quint16 tag;
    const char* name;
    quint16 type;
};

TEST(TLVDictionary, BuildsFromACallersTable)
{
    // Tag 5 appears twice in the first case, and the expected answer is the second row. Tag 300 in
    // the last case shows a caller's table is not bound to the 256 limit of the shipped ones.
    const OwnTableCase cases[] = {
        {"repeated tag keeps the last row", {{5, 2, "first"}, {6, 1, "other"}, {5, 8, "second"}, {0, 0, nullptr}}, 5,
         "second", 8},
        {"null name defines the tag with an empty key", {{5, 4, nullptr}, {0, 0, nullptr}}, 5, "", 4},
        {"first row 0 ends the table at once", {{0, 0, nullptr}, {5, 2, "hidden"}, {0, 0, nullptr}}, 5, "", 0},
        {"rows after the terminator are not read", {{1, 2, "one"}, {0, 0, nullptr}, {5, 2, "hidden"}}, 5, "", 0},
        {"a tag above the shipped tables' range", {{1, 2, "one"}, {300, 4, "big"}, {0, 0, nullptr}}, 300, "big", 4},
    };
    for (const OwnTableCase& c : cases) {
        // The dictionary is built straight from the vector's storage, which ends with the tag-0
        // row each case supplies.
        const TLVDictionary dictionary(c.rows.data());
        const TLVDictionary::TagDef def = dictionary.definition(c.tag);
        EXPECT_EQ(def.name, c.name) << c.what;
        EXPECT_EQ(def.type, c.type) << c.what;
        EXPECT_EQ(dictionary.name(c.tag), c.name) << c.what;
    }
}

TEST(TLVDictionary, NullTableGivesAnEmptyDictionary)
{
    const TLVDictionary dictionary(nullptr);
    // Spans the lowest and highest tags as well as tags the shipped tables define.
    for (quint16 tag : {0, 1, 6, 100, 0xFFFF}) {
        EXPECT_EQ(dictionary.name(tag), "");
        EXPECT_EQ(dictionary.definition(tag).type, 0);
    }
}

TEST(TLVDictionaryFactory, BuildsOnceAndHandsOutTheSameDictionaries)
{
    constexpr int kThreads = 8;
    std::vector<TLVDictionarySet*> seen(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&seen, i] { seen[std::size_t(i)] = TLVDictionaryFactory::instance(); });
    for (std::thread& t : threads)
        t.join();

    TLVDictionarySet* set = TLVDictionaryFactory::instance();
    // A snapshot of the set's members, against which later instance() calls are compared.
    const TLVDictionarySet copy = *set;
    for (TLVDictionarySet* s : seen)
        EXPECT_EQ(s, set);
    EXPECT_EQ(TLVDictionaryFactory::instance()->netServer, copy.netServer);
    EXPECT_EQ(TLVDictionaryFactory::instance()->receipt, copy.receipt);
    EXPECT_EQ(TLVDictionaryFactory::instance()->cloud, copy.cloud);
    EXPECT_EQ(korvex::deviceDictionary(), copy.netServer);
    // Three distinct pointers: the tables are not served by a single shared dictionary.
    EXPECT_EQ(std::set<const TLVDictionary*>({copy.netServer, copy.receipt, copy.cloud}).size(), 3u);
    // One known key from each dictionary shows each holds its own table.
    EXPECT_EQ(copy.netServer->name(6), "serial");
    EXPECT_EQ(copy.receipt->name(100), "datetime");
    EXPECT_EQ(copy.cloud->name(20), "dev_context");
}

}  // namespace
