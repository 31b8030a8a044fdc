#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QEL
{

// A JSON value owned by the content records, so that it outlives the parser that read it.
// Holds the untyped members of the content (a sentence's `next` object).
class JsonValue
{
public:
    enum class Type : uint8_t
    {
        Null,
        Bool,
        Int64,
        UInt64, // an integer above 2^63 - 1
        Double, // a number with a fraction or an exponent
        String,
        Array,
        Object,
        TooLarge // a number too large for 64 bits, kept without its value
    };

    JsonValue() = default;
    static JsonValue Null() { return {}; }
    static JsonValue Bool(bool b);
    static JsonValue Int64(int64_t i);
    static JsonValue UInt64(uint64_t u);
    static JsonValue Double(double d);
    static JsonValue String(std::string s);
    static JsonValue Array();
    static JsonValue Object();
    static JsonValue TooLarge();

    Type GetType() const { return _type; }
    bool IsObject() const { return _type == Type::Object; }

    // Each false or 0 for a value of another type.
    bool AsBool() const { return _type == Type::Bool && _scalar.b; }
    int64_t AsInt64() const { return _type == Type::Int64 ? _scalar.i : 0; }
    uint64_t AsUInt64() const { return _type == Type::UInt64 ? _scalar.u : 0; }
    double AsDouble() const { return _type == Type::Double ? _scalar.d : 0.0; }
    const std::string& AsString() const { return _string; }

    // Arrays and objects: elements in file order; an object's i-th member is (Name(i), At(i)).
    size_t Size() const { return _items.size(); }
    const JsonValue& At(size_t i) const { return _items.at(i); }
    const std::string& Name(size_t i) const { return _names.at(i); }
    void Append(JsonValue v) { _items.push_back(std::move(v)); }
    void AddMember(std::string name, JsonValue v);

    // The member with exactly this name (case-sensitive); the last one when a name repeats.
    const JsonValue* Find(std::string_view name) const;

    // The value as a 32-bit integer when it is a JSON integer in range; nothing otherwise.
    std::optional<int32_t> ToInt32() const;

    // How an author would call this kind of value: "a string", "an integer", "null", ... The reader
    // names the values of a file with it too, so that every message says the same.
    std::string_view KindName() const { return KindName(_type); }
    static std::string_view KindName(Type type);

private:
    // One of these, by _type: a sentence's next object is a few of these values, kept for every sentence.
    union Scalar {
        bool b;
        int64_t i;
        uint64_t u;
        double d;
    };
    Type _type = Type::Null;
    Scalar _scalar{.i = 0};
    std::string _string;
    std::vector<JsonValue> _items;   // array elements, or object member values
    std::vector<std::string> _names; // object member names, parallel to _items
};

} // namespace QEL
