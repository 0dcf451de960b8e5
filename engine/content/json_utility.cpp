/*
 * Writes a described record as JSON and reads a text over an existing record. Reading parses the
 * text as given and, only if that fails, once more with overflowing numbers replaced. It then goes
 * through the text's keys rather than the type's fields, which is why absent keys leave their
 * fields alone. Trouble with one field ends up in the warnings; a text that does not parse or is
 * not an object sets the error.
 */
#include "engine/content/json_utility.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/log.h"

namespace engine {
namespace {

bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// The text with every number too large for a double replaced by null (padded to the same
// length), one line each in `notes`; strings and comments are left as they are.
std::string WithoutOverflowingNumbers(std::string_view text, std::vector<std::string>& notes) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size();) {
        const char c = out[i];
        if (c == '"') {  // a string: to its closing quote
            // Skips the character after a backslash, so an escaped quote does not end the string.
            for (++i; i < out.size() && out[i] != '"'; ++i)
                if (out[i] == '\\') ++i;
            ++i;
        } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '/') {
            while (i < out.size() && out[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '*') {
            const std::size_t end = out.find("*/", i + 2);
            i = end == std::string::npos ? out.size() : end + 2;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t end = i;
            while (end < out.size() && IsNumberChar(out[end])) ++end;
            const std::string token = out.substr(i, end - i);
            const double value = std::strtod(token.c_str(), nullptr);
            // The word null needs four characters; without the size test the subtraction below
            // could wrap. 1e999 becomes null and one space.
            if (!std::isfinite(value) && token.size() >= 4) {
                notes.push_back("the number " + token.substr(0, 40) + " at character " +
                                std::to_string(i) + " is too large to read; its field keeps its value");
                out.replace(i, token.size(), "null" + std::string(token.size() - 4, ' '));
            }
            // Still right after a replacement, since the length did not change; for the same
            // reason the positions in later notes match the original text.
            i = end;
        } else {
            ++i;
        }
    }
    return out;
}

// A reference in a saved text: {"instanceID": n} or null, as it is written.
bool IsSavedReference(const Value& value) {
    if (value.IsNull()) return true;
    if (!value.IsObject() || value.Size() != 1) return false;
    const auto id = value.Find("instanceID");
    return id && id->IsInteger();
}

}  // namespace

std::string JsonUtility::ToJson(const void* self, const TypeInfo& type) {
    Writer w;
    codec_detail::WriteStructFields(self, type, w);
    return w.Text();
}

void JsonUtility::Write(const void* self, const TypeInfo& type, Writer& writer) {
    writer.Reset();
    codec_detail::WriteStructFields(self, type, writer);
}

OverwriteResult JsonUtility::FromJsonOverwrite(std::string_view text, void* self,
                                               const TypeInfo& type) {
    OverwriteResult result;
    std::string error;
    auto doc = Document::TryParse(text, &error);
    if (!doc) {
        // One number too large need not cost the whole text.
        std::vector<std::string> notes;
        const std::string mended = WithoutOverflowingNumbers(text, notes);
        // Tried again only if a number was replaced. This try's error is not asked for, so the
        // caller gets the one about the text as given.
        if (!notes.empty()) doc = Document::TryParse(mended, nullptr);
        if (!doc) {
            result.error = error;
            return result;
        }
        result.warnings = std::move(notes);
    }
    Value root = doc->Root();
    if (!root.IsObject()) {
        result.error = std::string("expected a JSON object, got ") + root.KindName();
        return result;
    }
    result.parsed = true;
    ReadContext ctx(type.name, ReadContext::Mode::Lenient);
    for (auto& [key, value] : root.Members()) {
        const FieldInfo* field = type.FindField(key);
        if (!field) {
            result.unknownKeys.push_back(key);
            continue;
        }
        // Tested before Read, so a reference in another form never gets that far.
        if (field->IsReference() && !IsSavedReference(value)) {
            result.warnings.push_back(key + ": expected {\"instanceID\": n} or null, got " +
                                      std::string(value.KindName()) + "; kept as it was");
            continue;
        }
        try {
            // Caught for each key, so one bad value becomes a warning and the keys after it are
            // still read.
            field->Read(self, value, ctx);
        } catch (const ContentError& e) {
            ctx.Report(e);
        }
    }
    // Field problems join after the notes on numbers and references, so the warnings need not
    // follow the text's order.
    result.warnings.insert(result.warnings.end(), ctx.errors().begin(), ctx.errors().end());
    return result;
}

}  // namespace engine
