/*
 * Reads and writes JSON through nlohmann's ordered_json, which the header hides behind an untyped
 * node pointer and two Impl structs. Document parses text into a tree it owns, and Value walks
 * that tree through raw pointers, so a Value must not outlive its tree. Writer sends its calls
 * down one of two paths: straight into the caller's buffer through TextSink when `sink.out` is
 * set, or into a tree through Impl::Put, which Text dumps at the end. Both paths expect Key before
 * a value inside an object and a matching End call for each Begin.
 */
#include "engine/core/value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/number_text.h"

namespace engine {

using Json = nlohmann::ordered_json;

namespace {
// 2^63: the first double beyond the int64 range (its negative is the last inside).
constexpr double kTwo63 = 9223372036854775808.0;

// A missing node reads as JSON null, so a default-constructed Value answers IsNull with true and
// Size with 0 instead of dereferencing a null pointer. The pointer must come from a Json node,
// since the cast cannot check it.
const Json& J(const void* node) {
    static const Json null;
    return node ? *static_cast<const Json*>(node) : null;
}
}  // namespace

bool Value::IsNull() const {
    return J(node_).is_null();
}
bool Value::IsBool() const {
    return J(node_).is_boolean();
}
bool Value::IsNumber() const {
    return J(node_).is_number();
}
// A float counts when it is whole: 3.0 passes, 3.5 and 1e19 do not. Unsigned numbers above the
// int64 maximum also pass here, and AsInteger then clamps them.
bool Value::IsInteger() const {
    const Json& j = J(node_);
    if (j.is_number_integer()) return true;
    if (j.is_number_float()) {
        // Whole and within 64 bits; the range is checked before any conversion.
        const double d = j.get<double>();
        return std::isfinite(d) && d >= -kTwo63 && d < kTwo63 && d == std::trunc(d);
    }
    return false;
}
bool Value::IsString() const {
    return J(node_).is_string();
}
bool Value::IsArray() const {
    return J(node_).is_array();
}
bool Value::IsObject() const {
    return J(node_).is_object();
}

// The checks run from null to array, and what remains is reported as an object.
const char* Value::KindName() const {
    const Json& j = J(node_);
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "boolean";
    if (j.is_number()) return "number";
    if (j.is_string()) return "string";
    if (j.is_array()) return "array";
    return "object";
}

// The As functions do not convert between kinds: the library throws its own type_error, not a
// ContentError, when the node is of another kind. Check with the matching Is function first.
bool Value::AsBool() const {
    return J(node_).get<bool>();
}
double Value::AsNumber() const {
    return J(node_).get<double>();
}
// Clamps instead of overflowing: an unsigned 18446744073709551615 gives the int64 maximum, 1e30
// the same, and -1e30 the minimum. Fractions are cut toward zero, so -2.7 gives -2.
std::int64_t Value::AsInteger() const {
    const Json& j = J(node_);
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(kMax) ? kMax : static_cast<std::int64_t>(u);
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // Converting NaN or an out-of-range double to an integer is undefined behaviour in C++, so
        // these cases are settled before the cast below.
        if (std::isnan(d)) return 0;
        if (d >= kTwo63) return kMax;
        if (d < -kTwo63) return kMin;
        return static_cast<std::int64_t>(d);
    }
    return j.get<std::int64_t>();
}
std::string Value::AsString() const {
    return J(node_).get<std::string>();
}

// Scalars and null give 0 here, although the library's own size() would report 1 for a scalar.
std::size_t Value::Size() const {
    const Json& j = J(node_);
    return j.is_array() || j.is_object() ? j.size() : 0;
}

// An index past the end, or a node that is not an array, makes the library's at() throw.
Value Value::At(std::size_t index) const {
    return Value(&J(node_).at(index));
}

// A key that is present with the value null still gives a Value; nullopt means that the key is
// absent or that this node is not an object.
std::optional<Value> Value::Find(std::string_view key) const {
    const Json& j = J(node_);
    if (!j.is_object()) return std::nullopt;
    auto it = j.find(key);
    if (it == j.end()) return std::nullopt;
    return Value(&*it);
}

// The keys are copied, but the values are views into the tree and share its lifetime.
std::vector<std::pair<std::string, Value>> Value::Members() const {
    std::vector<std::pair<std::string, Value>> out;
    const Json& j = J(node_);
    if (!j.is_object()) return out;
    out.reserve(j.size());
    for (auto it = j.begin(); it != j.end(); ++it) out.emplace_back(it.key(), Value(&it.value()));
    return out;
}

std::string Value::Dump() const {
    return J(node_).dump();
}

struct Document::Impl {
    Json root;
};

// Impl sits on the heap, so moving a Document leaves the root at the same address and Values taken
// earlier stay valid. The moved-from Document has no Impl, so Root must not be called on it.
Document::Document() : impl_(std::make_unique<Impl>()) {}
Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

Document Document::Parse(std::string_view text, std::string_view source) {
    std::string error;
    auto doc = TryParse(text, &error);
    if (!doc) throw ContentError(std::string(source) + ": not valid JSON: " + error);
    return std::move(*doc);
}

// The last two parser arguments turn exceptions on and skip comments. The exception is caught
// here, and `error` may be null when the caller does not want the message.
std::optional<Document> Document::TryParse(std::string_view text, std::string* error) {
    Document doc;
    try {
        doc.impl_->root = Json::parse(text.begin(), text.end(), nullptr, true, true);
    } catch (const Json::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
    return doc;
}

Value Document::Root() const {
    return Value(&impl_->root);
}

// Writing straight into a buffer: a comma before every item but the first of its
// container, a colon after every key.
struct TextSink {
    // Nesting is tracked in a fixed array, so opening a container allocates nothing here.
    static constexpr int kMaxDepth = 64;
    std::string* out = nullptr;
    // first[depth - 1] tells whether the innermost open container is still empty.
    bool first[kMaxDepth] = {};
    int depth = 0;
    bool afterKey = false;

    // After a key the comma has already been written by Writer::Key, so it is skipped here. For
    // [2,3], the 2 finds first set and clears it, and the 3 then puts a comma before itself.
    void BeforeValue() {
        if (afterKey) {
            afterKey = false;
        } else if (depth > 0) {
            if (!first[depth - 1]) *out += ',';
        }
        if (depth > 0) first[depth - 1] = false;
    }
    void Quoted(std::string_view text) {
        static const char* const kHex = "0123456789abcdef";
        *out += '"';
        for (const char c : text) {
            switch (c) {
                case '"':
                    *out += "\\\"";
                    break;
                case '\\':
                    *out += "\\\\";
                    break;
                case '\b':
                    *out += "\\b";
                    break;
                case '\f':
                    *out += "\\f";
                    break;
                case '\n':
                    *out += "\\n";
                    break;
                case '\r':
                    *out += "\\r";
                    break;
                case '\t':
                    *out += "\\t";
                    break;
                default:
                    if (static_cast<unsigned char>(c) < 0x20) {
                        *out += "\\u00";
                        *out += kHex[(c >> 4) & 0xf];
                        *out += kHex[c & 0xf];
                    } else {
                        *out += c;
                    }
            }
        }
        *out += '"';
    }
    void Open(char bracket) {
        BeforeValue();
        *out += bracket;
        // 64 containers may be open at once; the 65th throws.
        if (depth == kMaxDepth) throw std::logic_error("Writer: containers nest too deep");
        first[depth++] = true;
    }
    void Close(char bracket) {
        // A close with nothing open is ignored, as EndObject and EndArray also do in the document
        // form.
        if (depth == 0) return;
        --depth;
        *out += bracket;
    }
    void Digits(const char* begin, const char* end) {
        BeforeValue();
        out->append(begin, end);
    }
    // Shortest form, always with a fraction or an exponent, as the document form writes it.
    void Real(double v) {
        // JSON has no infinity or NaN, so both become null.
        if (!std::isfinite(v)) {
            BeforeValue();
            *out += "null";
            return;
        }
        // The buffer leaves room for the two characters that may be appended below.
        char buf[40];
        char* end = ToChars(buf, buf + sizeof buf, v).ptr;
        // Digits alone would read back as an integer, so 5 is written as 5.0, while 0.25 and 1e+20
        // stay as they are.
        bool plain = true;
        for (char* c = buf; c != end; ++c)
            if (*c == '.' || *c == 'e' || *c == 'n' || *c == 'i') plain = false;
        if (plain) {
            *end++ = '.';
            *end++ = '0';
        }
        Digits(buf, end);
    }
};

// The document form keeps a stack of open containers; a key waits for its value.
struct Writer::Impl {
    Json root;
    std::vector<Json*> stack;
    std::string pendingKey;
    bool hasKey = false;
    bool done = false;
    TextSink sink;  // used when `sink.out` is set

    // Places a value in the innermost open container, or makes it the root when none is open. A
    // container is then pushed so that the following values land in it. The stacked pointers hold
    // because just the top container grows: an outer one gets its next child after the inner one
    // is popped, so its storage does not move underneath.
    void Put(Json value) {
        if (stack.empty()) {
            root = std::move(value);
            done = true;
            if (root.is_structured()) stack.push_back(&root);
            return;
        }
        Json& top = *stack.back();
        Json* placed;
        if (top.is_object()) {
            // Clearing hasKey below makes each key serve one value; a second value without a new
            // key throws.
            if (!hasKey) throw std::logic_error("Writer: a value inside an object needs a key");
            placed = &(top[pendingKey] = std::move(value));
            hasKey = false;
        } else {
            top.push_back(std::move(value));
            placed = &top.back();
        }
        if (placed->is_structured()) stack.push_back(placed);
    }
};

Writer::Writer() : impl_(std::make_unique<Impl>()) {}
Writer::Writer(std::string& out) : impl_(std::make_unique<Impl>()) {
    impl_->sink.out = &out;
    out.clear();
}
Writer::~Writer() = default;

// The `first` flags need no clearing, because Open sets the flag for each level it enters. In the
// document form a leftover pendingKey is harmless once hasKey is false.
void Writer::Reset() {
    if (impl_->sink.out) {
        impl_->sink.out->clear();
        impl_->sink.depth = 0;
        impl_->sink.afterKey = false;
        return;
    }
    impl_->root = Json();
    impl_->stack.clear();
    impl_->hasKey = false;
    impl_->done = false;
}

void Writer::Null() {
    if (TextSink& t = impl_->sink; t.out) {
        t.BeforeValue();
        *t.out += "null";
        return;
    }
    impl_->Put(nullptr);
}
void Writer::Bool(bool v) {
    if (TextSink& t = impl_->sink; t.out) {
        t.BeforeValue();
        *t.out += v ? "true" : "false";
        return;
    }
    impl_->Put(v);
}
void Writer::Integer(std::int64_t v) {
    if (TextSink& t = impl_->sink; t.out) {
        // The longest int64, -9223372036854775808, takes 20 characters.
        char buf[24];
        t.Digits(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
        return;
    }
    impl_->Put(v);
}
void Writer::Number(double v) {
    if (TextSink& t = impl_->sink; t.out) {
        t.Real(v);
        return;
    }
    impl_->Put(v);
}
// Widening 0.1f directly would give 0.10000000149011612. Printing the float's shortest digits and
// reading them back as a double gives 0.1, which both forms then write as 0.1.
void Writer::Float(float v) {
    char buf[32];
    // One byte is held back for the terminator that strtod needs.
    auto res = ToChars(buf, buf + sizeof(buf) - 1, v);
    *res.ptr = '\0';
    const double shortest = std::strtod(buf, nullptr);
    if (TextSink& t = impl_->sink; t.out) {
        t.Real(shortest);
        return;
    }
    impl_->Put(shortest);
}
void Writer::String(std::string_view v) {
    if (TextSink& t = impl_->sink; t.out) {
        t.BeforeValue();
        t.Quoted(v);
        return;
    }
    impl_->Put(std::string(v));
}
void Writer::BeginObject() {
    if (TextSink& t = impl_->sink; t.out) {
        t.Open('{');
        return;
    }
    impl_->Put(Json::object());
}
void Writer::Key(std::string_view key) {
    if (TextSink& t = impl_->sink; t.out) {
        // The comma goes before the key, and afterKey then keeps BeforeValue from adding another
        // between the colon and the value.
        if (t.depth > 0 && !t.first[t.depth - 1]) *t.out += ',';
        if (t.depth > 0) t.first[t.depth - 1] = false;
        t.Quoted(key);
        *t.out += ':';
        t.afterKey = true;
        return;
    }
    impl_->pendingKey = std::string(key);
    impl_->hasKey = true;
}
void Writer::EndObject() {
    if (TextSink& t = impl_->sink; t.out) {
        t.Close('}');
        return;
    }
    if (!impl_->stack.empty()) impl_->stack.pop_back();
}
void Writer::BeginArray() {
    if (TextSink& t = impl_->sink; t.out) {
        t.Open('[');
        return;
    }
    impl_->Put(Json::array());
}
void Writer::EndArray() {
    if (TextSink& t = impl_->sink; t.out) {
        t.Close(']');
        return;
    }
    if (!impl_->stack.empty()) impl_->stack.pop_back();
}

// The buffer form returns a copy of what has been written so far, including containers not yet
// closed. The document form gives "null" when nothing was written.
std::string Writer::Text() const {
    if (impl_->sink.out) return *impl_->sink.out;
    return impl_->root.dump();
}

}  // namespace engine
