/*
 * Writes a record's described fields as JSON and reads them back over an existing record, both
 * driven by its TypeInfo. Reading checks that the text is an object before it touches the record,
 * then handles each key on its own.
 */
#include "engine/content/json_utility.h"

#include "engine/core/log.h"

namespace engine {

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
        result.error = error;
        return result;
    }
    Value root = doc->Root();
    if (!root.IsObject()) {
        result.error = std::string("expected a JSON object, got ") + root.KindName();
        return result;
    }
    result.parsed = true;
    // Collects each key's problem under the type's name, to be returned as warnings.
    ReadContext ctx(type.name, ReadContext::Mode::Lenient);
    for (auto& [key, value] : root.Members()) {
        const FieldInfo* field = type.FindField(key);
        if (!field) continue;
        // Caught per key, so one bad value does not stop the keys after it from being read.
        try {
            field->Read(self, value, ctx);
        } catch (const ContentError& e) {
            ctx.Report(e);
        }
    }
    result.warnings = ctx.errors();
    return result;
}

}  // namespace engine
