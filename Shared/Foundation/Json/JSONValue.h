#pragma once
// The value tree of the JSON library: an abstract base and the scalar value
// classes. Objects and arrays live in JSONObject.h and JSONArray.h.
//
// Values are created with new and deleted through Delete() (or their virtual
// destructor). A container that owns its children deletes them when it is
// deleted itself, except those whose `detached` flag is set: the holder of a
// detached value owns it from then on.
//
// All text is UTF-16; converting to and from UTF-8 is the caller's business.

#include <cstdint>
#include <string>
#include <string_view>

namespace qmt_json {

class CJSONValue
{
public:
    // Type codes held in `type`.
    enum Type : std::int32_t
    {
        Literal = 1,
        Object = 2,
        Array = 3,
        Number = 4,
        String = 5,
        Boolean = 6,
        Null = 7,
    };

    CJSONValue(const CJSONValue&) = delete;
    CJSONValue& operator=(const CJSONValue&) = delete;

    virtual ~CJSONValue();
    // Deletes the value itself (and, for an owning container, its children).
    virtual void Delete();
    // The value's JSON text. Pretty text puts every member and element on a
    // line of its own, indented by the number of ancestors found through
    // `parent`. Never fails.
    virtual std::u16string ToString(bool pretty) const = 0;

    // The type code; set by the constructor and never changed.
    const std::int32_t type;
    // The containing object or array, or null. Not owning. Cleared when the
    // container is deleted while this value survives it (a detached value, or
    // one that the container did not own), so it never dangles.
    CJSONValue* parent;
    // Set by a holder that keeps this value beyond the life of its tree: no
    // container deletes a detached value.
    bool detached = false;

protected:
    CJSONValue(std::int32_t typeCode, CJSONValue* parentValue) : type(typeCode), parent(parentValue) {}
};

// Ready JSON text that is written out unchanged, for embedding text that
// another component has already written.
class CJSONLiteral final : public CJSONValue
{
public:
    explicit CJSONLiteral(std::u16string jsonText, CJSONValue* parentValue = nullptr);
    std::u16string ToString(bool pretty) const override;

    std::u16string text;
};

// A number. Written in fixed notation with up to six decimals and no
// trailing zeros (2.5, 3, 1234.56789, -0); infinity and not-a-number are
// written as null.
class CJSONNumber final : public CJSONValue
{
public:
    explicit CJSONNumber(double number, CJSONValue* parentValue = nullptr);
    std::u16string ToString(bool pretty) const override;

    double value;
};

// A string of any UTF-16 code units, NUL included.
class CJSONString final : public CJSONValue
{
public:
    explicit CJSONString(std::u16string stringText, CJSONValue* parentValue = nullptr);
    std::u16string ToString(bool pretty) const override;

    std::u16string text;
};

class CJSONBoolean final : public CJSONValue
{
public:
    explicit CJSONBoolean(bool flag, CJSONValue* parentValue = nullptr);
    std::u16string ToString(bool pretty) const override;

    // 0 false, 1 true.
    std::int32_t value;
};

class CJSONNull final : public CJSONValue
{
public:
    explicit CJSONNull(CJSONValue* parentValue = nullptr);
    std::u16string ToString(bool pretty) const override;
};

} // namespace qmt_json
