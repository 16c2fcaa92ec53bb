#include "RequestBody.h"

#include "ApiError.h"

#include <algorithm>
#include <bitset>
#include <utility>

namespace vm::server {

namespace {

using Json = nlohmann::json;

ApiError itemTooLarge(DataType type)
{
    return invalidData("An item of " + std::string(dataType(type).key) + " is larger than " +
                       std::to_string(kMaxItemBytes) + " bytes of JSON.");
}

ApiError tooManyMembers(DataType type)
{
    return invalidData("An item of " + std::string(dataType(type).key) + " has more than " +
                       std::to_string(kMaxItemMembers) + " members.");
}

ApiError nameTooLong(DataType type, std::string_view name)
{
    return invalidData("An item of " + std::string(dataType(type).key) + " has a member name longer than " +
                       std::to_string(kMaxMemberNameBytes) + " bytes: \"" + excerpt(name) + "\".");
}

ApiError namedTwice(std::string_view name)
{
    return invalidData("The request body names the member \"" + excerpt(name) + "\" twice in one object.");
}

// A tree of JSON values built from the reader's events, as nlohmann's own
// parser builds it, but refusing a member name that its object holds already.
class TreeBuilder
{
public:
    // The containers open now; 0 once the value is complete.
    std::size_t open() const { return m_open.size(); }

    void value(Json&& value)
    {
        if (m_open.empty()) {
            m_root = std::move(value);
        } else if (m_open.back()->is_array()) {
            m_open.back()->push_back(std::move(value));
        } else {
            *m_slot = std::move(value);
        }
    }
    void openContainer(Json&& container)
    {
        Json* opened = nullptr;
        if (m_open.empty()) {
            m_root = std::move(container);
            opened = &m_root;
        } else if (m_open.back()->is_array()) {
            m_open.back()->push_back(std::move(container));
            opened = &m_open.back()->back();
        } else {
            *m_slot = std::move(container);
            opened = m_slot;
        }
        m_open.push_back(opened);
    }
    void key(const std::string& name)
    {
        auto& object = *m_open.back();
        if (object.contains(name))
            throw namedTwice(name);
        m_slot = &object[name];
    }
    void close() { m_open.pop_back(); }
    // The members of the container open now (an object's so far).
    std::size_t members() const { return m_open.back()->size(); }
    // The value built; the builder starts anew.
    Json take() { return std::move(m_root); }

private:
    Json m_root;
    std::vector<Json*> m_open;
    Json* m_slot = nullptr;
};

// Reads a body through nlohmann's event interface: the body's tree, and the
// data of a change document (the member "schedule_data" of a change post, or
// a whole restore slice) item by item into a ChangeDocument.
class BodyReader
{
public:
    enum class Data
    {
        None,         // any body: one tree
        ChangePost,   // the member "schedule_data" of the top-level object
        RestoreSlice, // the whole value
    };

    // `bytes`: the size of the body, which the items' texts come close to.
    BodyReader(Data data, std::size_t bytes) : m_data(data), m_bytes(bytes) {}

    Json takeBody() { return m_body.take(); }
    std::optional<ChangeDocument> takeDocument() { return std::move(m_document); }

    // ---- the events of nlohmann::json::sax_parse
    bool null() { return scalar(Json(nullptr)); }
    bool boolean(bool value) { return scalar(Json(value)); }
    bool number_integer(std::int64_t value) { return scalar(Json(value)); }
    bool number_unsigned(std::uint64_t value) { return scalar(Json(value)); }
    bool number_float(double value, const std::string&) { return scalar(Json(value)); }
    bool string(std::string& value)
    {
        if (level() >= kItem)
            grow(value.size() + 1); // and the one of scalar()
        return scalar(Json(std::move(value)));
    }
    bool binary(Json::binary_t&) { return false; } // never in JSON text
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    bool start_object(std::size_t)
    {
        const int where = level();
        deeper();
        if (where == kOutside) {
            if (dataBegins()) {
                m_document.emplace();
                m_document->texts.reserve(m_bytes); // grown once at most, not copied at each doubling
                m_documentDepth = m_depth;
            } else {
                m_body.openContainer(Json::object());
            }
        } else if (where == kType) {
            throw listNotAnArray();
        } else if (where == kList) {
            if (!m_itemList)
                throw idsNotIntegers();
            m_itemBytes = 0;
            grow(2);
            m_item.openContainer(Json::object());
        } else if (where >= kItem) {
            grow(2);
            m_item.openContainer(Json::object());
        }
        return true; // in the data's object: a type's lists begin
    }

    bool start_array(std::size_t)
    {
        const int where = level();
        deeper();
        if (where == kOutside) {
            if (dataBegins())
                throw notAnObject();
            m_body.openContainer(Json::array());
        } else if (where == kDocument) {
            throw changesNotAnObject();
        } else if (where == kList) {
            throw m_itemList ? itemsNotObjects() : idsNotIntegers();
        } else if (where >= kItem) {
            grow(2);
            m_item.openContainer(Json::array());
        }
        return true; // in a type's object: a list begins
    }

    bool key(std::string& name)
    {
        const int where = level();
        if (where == kOutside) {
            if (m_data == Data::ChangePost && m_depth == 1 && name == "schedule_data") {
                if (std::exchange(m_dataSeen, true))
                    throw namedTwice(name);
                m_dataNext = true;
            } else {
                m_body.key(name);
            }
        } else if (where == kDocument) {
            typeKey(name);
        } else if (where == kType) {
            listKey(name);
        } else if (where >= kItem) {
            if (where == kItem) {
                if (name.size() > kMaxMemberNameBytes)
                    throw nameTooLong(m_type, name);
                if (m_item.members() >= kMaxItemMembers)
                    throw tooManyMembers(m_type);
            }
            grow(name.size() + 3);
            m_item.key(name);
        }
        return true;
    }

    bool end_object()
    {
        const int where = level();
        if (where == kOutside) {
            m_body.close();
        } else if (where == kDocument) {
            m_documentDepth = 0; // the data end
        } else if (where == kType) {
            if (m_data == Data::RestoreSlice && m_listsSeen != 1)
                throw onlyCreated();
        } else if (where >= kItem) {
            m_item.close();
            if (m_item.open() == 0)
                finishItem();
        }
        --m_depth;
        return true;
    }

    bool end_array()
    {
        const int where = level();
        if (where == kOutside)
            m_body.close();
        else if (where >= kItem)
            m_item.close();
        --m_depth; // a list ends, or an array inside an item or outside the data
        return true;
    }

private:
    // Where the reader is, by the container open now: outside the data, the
    // data's object (data-type keys), one type's object (list names), a
    // list, an item (its own object and what it holds).
    static constexpr int kOutside = -1, kDocument = 0, kType = 1, kList = 2, kItem = 3;

    int level() const
    {
        if (!m_documentDepth || m_depth < m_documentDepth)
            return kOutside;
        return m_depth - m_documentDepth;
    }

    void deeper()
    {
        if (++m_depth > kMaxBodyDepth)
            throw invalidData("The request body is nested too deeply.");
    }

    // Counts `bytes` more of the item's JSON text (a lower bound of it), so
    // that an item far too large is refused before it is built whole.
    void grow(std::size_t bytes)
    {
        m_itemBytes += bytes;
        if (m_itemBytes > kMaxItemBytes)
            throw itemTooLarge(m_type);
    }

    // Whether the value that begins now is the data of the body.
    bool dataBegins()
    {
        if (m_data == Data::RestoreSlice)
            return m_depth == 1;
        return std::exchange(m_dataNext, false);
    }

    bool scalar(Json&& value)
    {
        const int where = level();
        if (where == kOutside) {
            if (m_data == Data::RestoreSlice && m_depth == 0) {
                if (!value.is_null())
                    throw notAnObject();
                return true; // an empty slice
            }
            if (std::exchange(m_dataNext, false)) {
                if (!value.is_null())
                    throw notAnObject();
                return true; // no changes
            }
            m_body.value(std::move(value));
        } else if (where == kDocument) {
            throw changesNotAnObject();
        } else if (where == kType) {
            throw listNotAnArray();
        } else if (where == kList) {
            if (m_itemList)
                throw itemsNotObjects();
            if (!value.is_number_integer())
                throw idsNotIntegers();
            count();
            (m_listName == "d" ? lists().deleted : lists().undeleted).push_back(value.get<std::int64_t>());
        } else {
            grow(1);
            m_item.value(std::move(value));
        }
        return true;
    }

    void typeKey(const std::string& name)
    {
        const auto type = dataTypeByKey(name);
        if (!type)
            throw invalidData((m_data == Data::RestoreSlice ? "Unknown data type key in a restore slice: "
                                                            : "Unknown data type key: ") +
                              excerpt(name));
        if (m_typesSeen[static_cast<std::size_t>(*type)])
            throw namedTwice(name);
        m_typesSeen[static_cast<std::size_t>(*type)] = true;
        m_type = *type;
        m_listsSeen = 0;
    }

    void listKey(const std::string& name)
    {
        if (m_data == Data::RestoreSlice && name != "c")
            throw onlyCreated();
        static constexpr std::string_view kLists[] = {"c", "u", "d", "ud"};
        const auto known = std::find(std::begin(kLists), std::end(kLists), name);
        if (known == std::end(kLists))
            throw invalidData("Unknown change list " + excerpt(name) + " of " + typeName() + ".");
        const auto bit = static_cast<std::size_t>(known - std::begin(kLists));
        if (m_listsSeen & (1u << bit))
            throw namedTwice(name);
        m_listsSeen |= 1u << bit;
        m_listName = *known;
        m_itemList = name == "c" || name == "u";
    }

    void finishItem()
    {
        Json item = m_item.take();
        auto& document = *m_document;
        const auto offset = document.texts.size();
        document.texts += item.dump();
        const auto size = document.texts.size() - offset;
        checkItemBounds(m_type, item, size);
        ChangeDocument::Item entry{offset, size, 0};
        if (auto id = item.find("id"); id != item.end())
            entry.id = readId(*id).value_or(0);
        count();
        (m_listName == "c" ? lists().created : lists().updated).push_back(entry);
    }

    void count()
    {
        if (++m_document->items > kMaxDocumentItems)
            throw invalidData("The change document holds more than " + std::to_string(kMaxDocumentItems) +
                              " items.");
    }

    ChangeDocument::Lists& lists() { return m_document->types[static_cast<std::size_t>(m_type)]; }
    std::string typeName() const { return std::string(dataType(m_type).key); }

    ApiError notAnObject() const
    {
        return invalidData(m_data == Data::RestoreSlice ? "A restore slice must be an object of data types."
                                                        : "The schedule data must be a JSON object.");
    }
    ApiError changesNotAnObject() const
    {
        return m_data == Data::RestoreSlice ? onlyCreated()
                                            : invalidData("The changes of " + typeName() + " must be an object.");
    }
    ApiError listNotAnArray() const
    {
        return m_data == Data::RestoreSlice
                   ? onlyCreated()
                   : invalidData("The list " + std::string(m_listName) + " of " + typeName() + " must be an array.");
    }
    ApiError itemsNotObjects() const
    {
        return invalidData("The items of " + typeName() +
                           (m_data == Data::RestoreSlice ? " in a restore slice must be objects." : " must be objects."));
    }
    ApiError idsNotIntegers() const
    {
        return invalidData("The ids in " + std::string(m_listName) + " of " + typeName() + " must be integers.");
    }
    ApiError onlyCreated() const
    {
        return invalidData("The restore slice of " + typeName() + " must hold only c with an array.");
    }

    const Data m_data;
    const std::size_t m_bytes;
    TreeBuilder m_body, m_item;
    std::optional<ChangeDocument> m_document;
    int m_depth = 0;         // the containers open now
    int m_documentDepth = 0; // that of the data's object while it is open, else 0
    bool m_dataSeen = false, m_dataNext = false;
    std::bitset<kLastDataType + 1> m_typesSeen;
    DataType m_type = 0;
    unsigned m_listsSeen = 0;
    std::string_view m_listName;
    bool m_itemList = false;
    std::size_t m_itemBytes = 0; // a lower bound of the item's JSON text so far
};

void read(BodyReader& reader, std::string_view text)
{
    // The JSON reader takes a zero byte for the end of its input: what
    // follows one would be dropped unseen. No JSON text holds one.
    if (text.find('\0') != std::string_view::npos)
        throw invalidData("The request body is not valid JSON: it holds a zero byte.");
    if (!Json::sax_parse(text.begin(), text.end(), &reader))
        throw invalidData("The request body is not valid JSON.");
}

} // namespace

Json readJson(std::string_view text)
{
    BodyReader reader(BodyReader::Data::None, text.size());
    read(reader, text);
    return reader.takeBody();
}

ChangePost readChangePost(std::string_view text)
{
    ChangePost post;
    if (text.empty())
        return post;
    BodyReader reader(BodyReader::Data::ChangePost, text.size());
    read(reader, text);
    Json body = reader.takeBody();
    if (body.is_null())
        return post; // "null": as an empty body
    if (!body.is_object())
        throw invalidData("The request body must be a JSON object.");
    post.body = std::move(body);
    post.changes = reader.takeDocument();
    return post;
}

std::optional<ChangeDocument> readRestoreSlice(std::string_view text)
{
    BodyReader reader(BodyReader::Data::RestoreSlice, text.size());
    read(reader, text);
    return reader.takeDocument();
}

void checkItemBounds(DataType type, const Json& item, std::size_t textBytes)
{
    if (textBytes > kMaxItemBytes)
        throw itemTooLarge(type);
    if (item.size() > kMaxItemMembers)
        throw tooManyMembers(type);
    for (const auto& [name, value] : item.items())
        if (name.size() > kMaxMemberNameBytes)
            throw nameTooLong(type, name);
}

} // namespace vm::server
