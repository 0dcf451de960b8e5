#pragma once
// Resources: content loaded by path, one shared copy each.
//
// Paths are relative to the content folder and written without the extension
// ("templates/levels/Level1" is content/templates/levels/Level1.json). A template is an
// object tree kept as a prototype (it never runs); Instantiate builds copies of it. An
// asset is `{"type": "ClassName", field: value, ...}`. Every failure is a ContentError
// naming the file, the object path and the field.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/value.h"
#include "engine/core/asset.h"

namespace engine {

class Object;
class ObjectStore;
class Record;
class ReadContext;

class Resources {
public:
    // The content folder; resets the cache. By default the `content` folder next to the
    // program, in its installed share/hamlet folder or one folder up, whichever exists.
    static void SetContentRoot(std::string directory);
    static const std::string& ContentRoot();
    // Further folders searched for a file the content folder lacks: files the build
    // generates, such as the icons rasterised from SVG (`content-generated` beside the
    // default content folder is one from the start). Searched in the order added.
    static void AddContentRoot(std::string directory);
    static const std::vector<std::string>& AdditionalRoots();
    // Full path of a content file: ROOT/PATH.json, or the same file under the first
    // additional root that has it when ROOT lacks it.
    static std::string FilePath(std::string_view path, std::string_view extension = ".json");
    // The same full path when the file exists under one of the roots, empty when none has it.
    static std::string FindFile(std::string_view path, std::string_view extension = ".json");

    static Object& LoadTemplate(std::string_view path);
    static std::shared_ptr<Record> LoadAsset(std::string_view path);
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path);
    // Every asset of type T in a folder (and its subfolders), in path order.
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder);
    static std::shared_ptr<Sprite> LoadSprite(std::string_view path);
    // The renderer installs a loader that reads pixels; the default checks that
    // ROOT/PATH.png or ROOT/PATH.svg exists and keeps only the path.
    using SpriteLoader = std::function<std::shared_ptr<Sprite>(const std::string& path)>;
    static void SetSpriteLoader(SpriteLoader loader);

    static void ClearCache();

    // --- Building object trees from descriptions ---------------------------------------
    // How deep children (and templates inside templates) may nest; deeper is an error.
    static constexpr int kMaxNesting = 128;
    // Builds one object description (and its children) into `store` under `parent`.
    static Object& BuildObject(const Value& description, ObjectStore& store, Object* parent,
                               ReadContext& context, const std::string& parentPath);
    // Reads a whole file; ContentError when it cannot.
    static std::string ReadText(const std::string& file);
    // The parsed text of a content file (a full path, as FilePath gives), read once and kept
    // with the cache: a scene and the build list are parsed once per run, not at every load.
    static std::shared_ptr<const Document> ReadDocument(const std::string& file);

    // Loads every content file under the folder in Collect mode; returns every error.
    static std::vector<std::string> CheckAll();

private:
    static std::vector<std::string> AssetPathsIn(std::string_view folder);
};

template <class T>
std::shared_ptr<T> Resources::Load(std::string_view path) {
    auto record = LoadAsset(path);
    auto typed = std::dynamic_pointer_cast<T>(record);
    if (!typed) throw ContentError(FilePath(path) + ": the asset is not of the type asked for");
    return typed;
}

template <class T>
std::vector<std::shared_ptr<T>> Resources::LoadAll(std::string_view folder) {
    std::vector<std::shared_ptr<T>> out;
    for (const std::string& path : AssetPathsIn(folder))
        if (auto typed = std::dynamic_pointer_cast<T>(LoadAsset(path))) out.push_back(typed);
    return out;
}

}  // namespace engine
