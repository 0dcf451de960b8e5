#pragma once
// Value and Writer: the content layer's view of JSON, kept free of the JSON library's
// header so that every class description can include it cheaply.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A content error names the file, the object path inside it and the field.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A read-only view of one JSON node. Cheap to copy; valid while its document lives.
class Value {
public:
    Value() = default;
    explicit Value(const void* node) : node_(node) {}

    bool IsNull() const;
    bool IsBool() const;
    bool IsNumber() const;
    bool IsInteger() const;
    bool IsString() const;
    bool IsArray() const;
    bool IsObject() const;
    // "number", "string", ... for error messages.
    const char* KindName() const;

    bool AsBool() const;
    double AsNumber() const;
    std::int64_t AsInteger() const;
    std::string AsString() const;

    // Arrays and objects.
    std::size_t Size() const;
    Value At(std::size_t index) const;
    std::optional<Value> Find(std::string_view key) const;
    bool Has(std::string_view key) const { return Find(key).has_value(); }
    // Object members in document order.
    std::vector<std::pair<std::string, Value>> Members() const;

    // Compact JSON text of this node.
    std::string Dump() const;

    const void* node() const { return node_; }

private:
    const void* node_ = nullptr;
};

// An owned, parsed JSON document (comments allowed).
class Document {
public:
    Document();
    ~Document();
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;

    // Throws ContentError naming `source` when the text is not valid JSON.
    static Document Parse(std::string_view text, std::string_view source);
    // Returns nullopt (and the parser's message in `error`) instead of throwing.
    static std::optional<Document> TryParse(std::string_view text, std::string* error);

    Value Root() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Builds one compact JSON text, keys in the order written.
//
// Two forms: the default one builds a document first (a key written twice keeps its last
// value); the one given a buffer writes the text straight into it, which allocates nothing
// once the buffer has grown to the text's size (the save in gameplay frames uses it). It
// writes every key it is given, so its caller writes each key once.
class Writer {
public:
    Writer();
    // Writes into `out`, which is emptied first and by every Reset; `out` outlives the writer.
    explicit Writer(std::string& out);
    ~Writer();
    // Starts a new text; a buffer keeps its capacity.
    void Reset();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void Null();
    void Bool(bool v);
    void Integer(std::int64_t v);
    void Number(double v);
    // A float written in its shortest form (0.1f as 0.1, not 0.10000000149011612).
    void Float(float v);
    void String(std::string_view v);
    void BeginObject();
    void Key(std::string_view key);
    void EndObject();
    void BeginArray();
    void EndArray();

    std::string Text() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
