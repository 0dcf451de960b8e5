/*
 * Turns JSON files under the content roots into shared records and prototype object trees, hands
 * out sprites by path, and builds object trees from parsed descriptions. A load asks the
 * process-wide cache first; on a miss it resolves the path to a file, builds the result and stores
 * it only once the build has returned. A value that names other content comes back into the same
 * loaders through the content source installed on ReadContext, so loads nest, and a stack of the
 * paths being built turns a cycle into an error. A fault that leaves nothing to build goes to
 * ctx.Fail, while a fault in one field or child goes to ctx.Report so that the rest can still be
 * read in Collect mode. CheckAll runs the same builders over the main content folder and gathers
 * what they report.
 */
#include "engine/content/resources.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/content/read_context.h"
#include "engine/core/clone.h"
#include "engine/core/object.h"
#include "engine/core/type_info.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// The root lies inside the store. The store sits behind a unique_ptr so that moving the entry into
// the cache leaves the store where it is, and references to the root stay valid.
struct TemplateEntry {
    std::unique_ptr<ObjectStore> store;
    Object* root = nullptr;
};

// Both calls take an error code, so a failure gives an empty path and no exception. The result is
// empty when the current folder cannot be read either, and ContentBase skips it then.
fs::path ExecutableFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !exe.empty()) return exe.parent_path();
    return fs::current_path(ec);
}

// The folder holding `content` (and the build's `content-generated`): next to the program
// (a build tree links its content there, a copied game carries it), the installed share
// folder, or one folder up (test and benchmark programs sit in subfolders of the build).
// The same places from the current folder after those: where an interpreter runs the game
// (node running its WebAssembly), the process's executable is the interpreter, far from
// the game's files.
fs::path ContentBase() {
    const fs::path exe = ExecutableFolder();
    std::error_code ec;
    const fs::path current = fs::current_path(ec);
    for (const fs::path& folder : {exe, current}) {
        if (folder.empty()) continue;
        for (const fs::path& base : {folder, folder / ".." / "share" / "hamlet", folder / ".."}) {
            // A candidate that does not exist counts as false. Normalising folds the dots away:
            // /build/tests/.. comes out as /build/.
            if (fs::is_directory(base / "content", ec)) return base.lexically_normal();
        }
    }
    // With no content folder anywhere the root still gets a value, a folder that does not exist,
    // and CheckAll reports it.
    return exe;
}

// The folder is listed only when it exists. An empty list lets FilePath answer without looking at
// the disk.
std::vector<std::string> DefaultExtraRoots() {
    const fs::path generated = ContentBase() / "content-generated";
    std::error_code ec;
    if (fs::is_directory(generated, ec)) return {generated.string()};
    return {};
}

// The roots are worked out when the cache is first used. Their helpers must not call C(), as its
// static would still be under construction. The transparent comparison of the maps lets a
// string_view be looked up without making a string.
struct Cache {
    std::string root = (ContentBase() / "content").string();
    // The prototypes are owned here alone, so dropping an entry ends every reference LoadTemplate
    // gave out for it. Assets, sprites and documents are shared and live on while somebody holds
    // them.
    std::map<std::string, TemplateEntry, std::less<>> templates;
    std::map<std::string, std::shared_ptr<Record>, std::less<>> assets;
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites;
    std::map<std::string, std::shared_ptr<const Document>, std::less<>> documents;
    std::vector<std::string> loading;  // the files being built now, to catch cycles
    std::vector<std::string> extraRoots = DefaultExtraRoots();
    Resources::SpriteLoader spriteLoader;
    // The names in each content folder looked in so far, read once: a scene's start asks
    // after some two hundred files in a dozen folders, and one read of a folder answers
    // for all of its files.
    std::map<std::string, std::set<std::string, std::less<>>, std::less<>> listings;
};

// Made on first use, so a content call during static initialisation finds it ready whatever the
// order of the source files.
Cache& C() {
    static Cache cache;
    return cache;
}

// Whether `file` exists. A file in its folder's listing does; one missing from it is looked
// up on the disk, as it may have been written since the folder was read.
bool ContentFileExists(const fs::path& file) {
    auto& listings = C().listings;
    const std::string folder = file.parent_path().string();
    auto it = listings.find(folder);
    // A folder that is missing or cannot be read leaves an empty or partial set, which is kept as
    // well. That costs only speed, since names not in the set go on to the disk check below.
    if (it == listings.end()) {
        std::set<std::string, std::less<>> names;
        std::error_code ec;
        for (fs::directory_iterator entry(folder, ec), end; !ec && entry != end;
             entry.increment(ec))
            names.insert(entry->path().filename().string());
        it = listings.emplace(folder, std::move(names)).first;
    }
    if (it->second.contains(file.filename().string())) return true;
    std::error_code ec;
    return fs::exists(file, ec);
}

// What a value names ({"asset": ...}, {"template": ...}, {"sprite": ...}) loads from here.
class CachedContent final : public ContentSource {
public:
    std::shared_ptr<Record> LoadAsset(std::string_view path) override {
        return Resources::LoadAsset(path);
    }
    Object& LoadTemplate(std::string_view path) override { return Resources::LoadTemplate(path); }
    std::shared_ptr<Sprite> LoadSprite(std::string_view path) override {
        return Resources::LoadSprite(path);
    }
};

// Runs during static initialisation, so values that name content can load without any set-up call.
// The source is a static because only its address is handed over.
const bool kContentSourceInstalled = [] {
    static CachedContent source;
    ReadContext::SetContentSource(&source);
    return true;
}();

// The keys BuildObject reads. A new key needs an entry here too, or it is reported as unknown even
// though it is applied.
const std::set<std::string, std::less<>> kObjectKeys = {
    "name",     "tag",   "layer",      "active",   "position",
    "rotation", "scale", "components", "children", "template"};

// Holds a path on the loading stack for as long as its file is being built. If A names B and B
// names A, the stack is [A, B] when A comes up again, and the constructor throws. It throws before
// pushing, and a failed constructor runs no destructor, so the stack stays balanced while B and
// then A are popped. Templates and assets share the one stack.
struct LoadingGuard {
    explicit LoadingGuard(std::string path) {
        auto& stack = C().loading;
        if (std::find(stack.begin(), stack.end(), path) != stack.end())
            throw ContentError(Resources::FilePath(path) + ": includes itself through templates");
        stack.push_back(std::move(path));
    }
    ~LoadingGuard() { C().loading.pop_back(); }
};

std::shared_ptr<Sprite> DefaultSpriteLoader(const std::string& path) {
    for (const char* ext : {".png", ".svg"}) {
        // FindFile also searches the additional roots, so a picture generated by the build
        // satisfies a path whose source is elsewhere.
        if (!Resources::FindFile(path, ext).empty()) {
            auto s = std::make_shared<Sprite>();
            s->SetPath(path);
            return s;
        }
    }
    // With no file found, FilePath falls back to the main root, so the message names the .png
    // expected there.
    throw ContentError(Resources::FilePath(path, ".png") + ": no such image");
}

template <class T, class Read>
void ReadTyped(const Value& v, ReadContext& ctx, T& out, Read read) {
    try {
        read(v, ctx, out);
    } catch (const ContentError& e) {
        ctx.Report(e);
    }
}

// Applies one entry of "components". A missing or unknown type ends the entry through Fail, as
// there is nothing to write into; a bad field is reported by itself and the loop goes on to the
// next.
void ApplyComponent(Object& object, const Value& desc, ReadContext& ctx) {
    if (!desc.IsObject()) ctx.Fail("a component is an object with a \"type\"");
    auto typeValue = desc.Find("type");
    if (!typeValue || !typeValue->IsString()) ctx.Fail("a component needs a \"type\"");
    const std::string typeName = typeValue->AsString();
    const TypeInfo* type = Types::Find(typeName);
    // The kind is tested as well because the same table also holds types that are not components.
    if (!type || type->kind != TypeKind::Component) {
        auto scope = ctx.FieldScope("type");
        ctx.Fail("unknown component type \"" + typeName + "\"");
    }
    // An instance of a template takes overrides on the component it already has.
    Component* target = nullptr;
    // The match is on the exact type descriptor and the first one wins. Fields the description
    // leaves out keep the values the component already has.
    for (const auto& c : object.components())
        if (c->GetTypeInfo() == type) {
            target = c.get();
            break;
        }
    if (!target) target = &object.AddComponent(*type);
    // The field readers take an untyped pointer, so it has to come from the same TypeInfo that
    // supplies the fields.
    void* self = type->Self(*target);
    for (auto& [key, value] : desc.Members()) {
        if (key == "type") continue;
        // Handled ahead of the field table: this switch belongs to the component itself, and a
        // field of the same name would not be reached.
        if (key == "enabled") {
            auto scope = ctx.FieldScope("enabled");
            try {
                if (!value.IsBool()) ctx.Fail("expected true or false");
                target->SetEnabled(value.AsBool());
            } catch (const ContentError& e) {
                ctx.Report(e);
            }
            continue;
        }
        const FieldInfo* field = type->FindField(key);
        if (!field) {
            auto scope = ctx.FieldScope(key);
            ctx.Report(ContentError(ctx.Describe("unknown field of " + typeName)));
            continue;
        }
        try {
            field->Read(self, value, ctx);
        } catch (const ContentError& e) {
            ctx.Report(e);
        }
    }
}

}  // namespace

// Cached entries are keyed by paths relative to the root, so the same key could mean another file
// after the change. The additional roots and the sprite loader stay as they are.
void Resources::SetContentRoot(std::string directory) {
    ClearCache();
    C().root = std::move(directory);
}

const std::string& Resources::ContentRoot() {
    return C().root;
}

// A folder added twice keeps its first place in the search order. Content already loaded stays
// cached, even where the new folder has a file for it.
void Resources::AddContentRoot(std::string directory) {
    auto& roots = C().extraRoots;
    if (std::find(roots.begin(), roots.end(), directory) == roots.end())
        roots.push_back(std::move(directory));
    C().listings.clear();
}

const std::vector<std::string>& Resources::AdditionalRoots() {
    return C().extraRoots;
}

// The extension is appended, not substituted, so a dot within the name survives: "a.b" gives
// "a.b.json". The main root wins over the additional ones, and its path is also the answer when no
// root has the file, which gives error messages a full path to show. A returned path is therefore
// no proof that the file exists.
std::string Resources::FilePath(std::string_view path, std::string_view extension) {
    const std::string name = std::string(path) + std::string(extension);
    fs::path primary = fs::path(C().root) / name;
    if (C().extraRoots.empty() || ContentFileExists(primary)) return primary.string();
    for (const std::string& root : C().extraRoots) {
        fs::path other = fs::path(root) / name;
        if (ContentFileExists(other)) return other.string();
    }
    return primary.string();
}

std::string Resources::FindFile(std::string_view path, std::string_view extension) {
    std::string file = FilePath(path, extension);
    // Tells a real hit from the fallback path FilePath gives when nothing was found.
    if (!ContentFileExists(file)) file.clear();
    return file;
}

// Parsing comes before the insertion, so a file that fails leaves no entry and is read again next
// time. The returned pointer keeps the document alive across ClearCache. Template and asset files
// do not pass through here, as what is built from them is cached instead.
std::shared_ptr<const Document> Resources::ReadDocument(const std::string& file) {
    auto& documents = C().documents;
    if (auto it = documents.find(file); it != documents.end()) return it->second;
    auto doc = std::make_shared<const Document>(Document::Parse(ReadText(file), file));
    documents.emplace(file, doc);
    return doc;
}

std::string Resources::ReadText(const std::string& file) {
    // In one read of the file's size, where it has one (a pipe or a special file is read to
    // its end in pieces). The size comes from the open file itself, not from its path.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw ContentError(file + ": cannot be read");
    // Closes the descriptor on each way out, the throws included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // Opening a directory for reading can succeed, so it is turned away here and not at the first
    // read.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode))
        throw ContentError(file + ": cannot be read");
    std::string text;
    if (S_ISREG(info.st_mode)) text.resize(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    while (true) {
        // A full buffer does not prove the end of the file; only a read of 0 does. A 100-byte file
        // fills its 100 bytes, grows to 4196, reads 0 and is cut back to 100. This also picks up a
        // file that grew after fstat, and gives an empty file or a pipe its first buffer, since a
        // read of length 0 would look like the end.
        if (got == text.size()) text.resize(got + 4096);
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        // A signal interrupted the call before any data was moved, so the same read is tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw ContentError(file + ": cannot be read");
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    return text;
}

// Destroys the prototypes, so no reference from LoadTemplate may be used afterwards. The loading
// stack is left alone because the guards still open pop their own entries.
void Resources::ClearCache() {
    auto& c = C();
    c.templates.clear();
    c.assets.clear();
    c.sprites.clear();
    c.documents.clear();
    c.listings.clear();
}

void Resources::SetSpriteLoader(SpriteLoader loader) {
    C().spriteLoader = std::move(loader);
    // Later loads must go through the new loader. Sprites that others already hold are unchanged.
    C().sprites.clear();
}

// The object is created or cloned first and the other keys are applied on top, which is how an
// instance overrides its template. The result is owned by the store. References between objects
// are not resolved here: the caller sets the reference root and resolves them once the whole tree
// stands.
Object& Resources::BuildObject(const Value& desc, ObjectStore& store, Object* parent,
                               ReadContext& ctx, const std::string& parentPath) {
    // Children nest by recursion: a limit keeps a deep file an error, never a crash.
    static int depth = 0;
    struct DepthGuard {
        DepthGuard() { ++depth; }
        ~DepthGuard() { --depth; }
    } guard;
    // The count rises before this test, so a root is level 1, level 128 passes and level 129
    // fails; the guard lowers it again on the throw. It is static, so it also covers templates
    // loaded in the middle of a build.
    if (depth > kMaxNesting)
        ctx.Fail("objects nest deeper than " + std::to_string(kMaxNesting) + " levels");
    if (!desc.IsObject())
        ctx.Fail(std::string("an object description is a JSON object, got ") + desc.KindName());
    std::string name = "Object";
    if (auto n = desc.Find("name")) {
        auto scope = ctx.FieldScope("name");
        if (!n->IsString()) ctx.Fail("expected a string");
        name = n->AsString();
    }
    Object* object;
    if (auto t = desc.Find("template")) {
        auto scope = ctx.FieldScope("template");
        if (!t->IsString()) ctx.Fail("\"template\" takes a path");
        Object& prototype = ctx.LoadTemplate(t->AsString());
        // The prototype stays untouched in the cache, and the overrides below go to the copy.
        object = &CloneTree(prototype, store);
        // A nameless instance takes the name of its template's root instead of the default
        // "Object".
        if (!desc.Has("name")) name = prototype.name();
        object->SetName(name);
    } else {
        object = &store.Create(name);
    }
    if (parent) object->transform().SetParent(&parent->transform(), false);
    // Error messages place an object by this path: "Door" under "Level/Room" is "Level/Room/Door".
    // A scene's holder is passed as an empty path and so does not show up.
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    auto objectScope = ctx.ObjectScope(path);

    for (auto& [key, value] : desc.Members()) {
        if (!kObjectKeys.count(key)) {
            auto scope = ctx.FieldScope(key);
            ctx.Report(ContentError(ctx.Describe("unknown key of an object")));
        }
    }
    // An absent key changes nothing, so the template's value or the default stands. Catching here
    // confines a bad value to its own property.
    auto readProperty = [&](const char* key, auto apply) {
        auto v = desc.Find(key);
        if (!v) return;
        auto scope = ctx.FieldScope(key);
        try {
            apply(*v);
        } catch (const ContentError& e) {
            ctx.Report(e);
        }
    };
    readProperty("tag", [&](const Value& v) {
        if (!v.IsString()) ctx.Fail("expected a string");
        object->SetTag(v.AsString());
    });
    readProperty("layer", [&](const Value& v) {
        int layer = 0;
        Codec<int>::Read(layer, v, ctx);
        // Tested before the object is touched, so a bad number leaves its layer as it was.
        if (layer < 0 || layer > 31) ctx.Fail("a layer is 0..31");
        object->SetLayer(layer);
    });
    readProperty("active", [&](const Value& v) {
        if (!v.IsBool()) ctx.Fail("expected true or false");
        object->SetActive(v.AsBool());
    });
    readProperty("position", [&](const Value& v) {
        object->transform().SetLocalPosition(codec_detail::ReadVector<3>(v, ctx));
    });
    readProperty("rotation", [&](const Value& v) {
        object->transform().SetLocalRotation(codec_detail::ReadRotation(v, ctx));
    });
    readProperty("scale", [&](const Value& v) {
        // A single number scales evenly: 2 becomes (2, 2, 2).
        if (v.IsNumber()) {
            float s = static_cast<float>(codec_detail::ReadNumber(v, ctx));
            object->transform().SetLocalScale(glm::vec3(s));
        } else {
            object->transform().SetLocalScale(codec_detail::ReadVector<3>(v, ctx));
        }
    });
    if (auto comps = desc.Find("components")) {
        auto scope = ctx.FieldScope("components");
        if (!comps->IsArray()) {
            ctx.Report(ContentError(ctx.Describe("expected an array of components")));
        } else {
            for (std::size_t i = 0; i < comps->Size(); ++i) {
                auto itemScope = ctx.FieldScope("");
                // Each entry has its own catch, so in Collect mode one bad component does not hide
                // errors in those after it.
                try {
                    ApplyComponent(*object, comps->At(i), ctx);
                } catch (const ContentError& e) {
                    ctx.Report(e);
                }
            }
        }
    }
    if (auto children = desc.Find("children")) {
        if (!children->IsArray()) {
            auto scope = ctx.FieldScope("children");
            ctx.Report(ContentError(ctx.Describe("expected an array of objects")));
        } else {
            for (std::size_t i = 0; i < children->Size(); ++i) {
                auto scope = ctx.FieldScope("");
                try {
                    // Children listed here are always new objects. They join the ones cloned from
                    // a template and are not matched to them by name.
                    BuildObject(children->At(i), store, object, ctx, path);
                } catch (const ContentError& e) {
                    ctx.Report(e);
                }
            }
        }
    }
    return *object;
}

namespace {

// Builds a template file into a fresh store; errors go to `ctx` by its mode.
TemplateEntry BuildTemplate(std::string_view path, ReadContext& ctx) {
    // Held until the tree is finished, because nested templates are loaded from within
    // BuildObject.
    LoadingGuard guard{std::string(path)};
    const std::string file = Resources::FilePath(path);
    Document doc = Document::Parse(Resources::ReadText(file), file);
    TemplateEntry entry;
    entry.store = std::make_unique<ObjectStore>();
    entry.root = &Resources::BuildObject(doc.Root(), *entry.store, nullptr, ctx, "");
    // References wait until the tree is complete, as one may point to an object further down the
    // file.
    ctx.SetReferenceRoot(entry.root);
    ctx.ResolveReferences();
    return entry;
}

// Makes the record named by "type" and fills it field by field. In Collect mode a record with
// reported errors is still returned.
std::shared_ptr<Record> BuildAsset(std::string_view path, ReadContext& ctx) {
    LoadingGuard guard{std::string(path)};
    const std::string file = Resources::FilePath(path);
    Document doc = Document::Parse(Resources::ReadText(file), file);
    Value root = doc.Root();
    if (!root.IsObject()) ctx.Fail("an asset is a JSON object with a \"type\"");
    auto typeValue = root.Find("type");
    if (!typeValue || !typeValue->IsString()) ctx.Fail("an asset needs a \"type\"");
    const TypeInfo* type = Types::Find(typeValue->AsString());
    // A type without a createRecord function cannot be made as an asset, even though the table
    // knows it.
    if (!type || !type->createRecord) {
        auto scope = ctx.FieldScope("type");
        ctx.Fail("unknown asset type \"" + typeValue->AsString() + "\"");
    }
    std::shared_ptr<Record> record = type->createRecord();
    record->SetTypeInfo(type);
    // Only records derived from Asset carry a path. It is set before the fields are read, so it is
    // there when LoadProblem runs.
    if (auto* asset = dynamic_cast<Asset*>(record.get())) asset->SetPath(std::string(path));
    void* self = type->Self(*record);
    for (auto& [key, value] : root.Members()) {
        if (key == "type") continue;
        const FieldInfo* field = type->FindField(key);
        if (!field) {
            auto scope = ctx.FieldScope(key);
            ctx.Report(ContentError(ctx.Describe("unknown field of " + type->name)));
            continue;
        }
        try {
            field->Read(self, value, ctx);
        } catch (const ContentError& e) {
            ctx.Report(e);
        }
    }
    // The record's own check comes last because it may compare fields with each other. An empty
    // text means no problem.
    if (const std::string problem = record->LoadProblem(); !problem.empty())
        ctx.Report(ContentError(ctx.Describe(problem)));
    return record;
}

}  // namespace

Object& Resources::LoadTemplate(std::string_view path) {
    auto& c = C();
    auto it = c.templates.find(path);
    if (it != c.templates.end()) return *it->second.root;
    // A fresh context rather than the caller's, so errors name this file and not the one that
    // referred to it.
    ReadContext ctx(FilePath(path));
    TemplateEntry entry = BuildTemplate(path, ctx);
    // Taken before the entry is moved from. If the build threw, nothing is stored and the next
    // call tries again.
    Object& root = *entry.root;
    c.templates.emplace(std::string(path), std::move(entry));
    return root;
}

std::shared_ptr<Record> Resources::LoadAsset(std::string_view path) {
    auto& c = C();
    auto it = c.assets.find(path);
    if (it != c.assets.end()) return it->second;
    ReadContext ctx(FilePath(path));
    // Nested loads may add entries to the map meanwhile, so the earlier search result is not used
    // again.
    auto record = BuildAsset(path, ctx);
    c.assets.emplace(std::string(path), record);
    return record;
}

std::shared_ptr<Sprite> Resources::LoadSprite(std::string_view path) {
    auto& c = C();
    auto it = c.sprites.find(path);
    if (it != c.sprites.end()) return it->second;
    auto sprite =
        c.spriteLoader ? c.spriteLoader(std::string(path)) : DefaultSpriteLoader(std::string(path));
    // What the loader returns is kept as it is; when it throws, nothing is kept.
    c.sprites.emplace(std::string(path), sprite);
    return sprite;
}

std::vector<std::string> Resources::AssetPathsIn(std::string_view folder) {
    std::vector<std::string> out;
    fs::path base = fs::path(C().root) / std::string(folder);
    std::error_code ec;
    if (!fs::is_directory(base, ec)) return out;
    for (auto& entry : fs::recursive_directory_iterator(base, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        fs::path rel = fs::relative(entry.path(), C().root);
        rel.replace_extension();
        out.push_back(rel.generic_string());
    }
    // The order in which a folder is walked is unspecified; sorting makes the results repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

// Each file gets a context of its own in Collect mode, so one broken file does not stop the rest.
// Errors come out in path order, after the one for a missing build list.
std::vector<std::string> Resources::CheckAll() {
    std::vector<std::string> errors;
    std::error_code missing;
    if (!fs::is_directory(C().root, missing)) {
        errors.push_back(C().root + ": the content folder does not exist");
        return errors;
    }
    std::vector<std::string> files = AssetPathsIn("");
    // The game starts from the build list: without one there is nothing to play.
    if (std::find(files.begin(), files.end(), "scenes/build") == files.end())
        errors.push_back(FilePath("scenes/build") + ": the build list is missing");
    for (const std::string& path : files) {
        const std::string file = FilePath(path);
        ReadContext ctx(file, ReadContext::Mode::Collect);
        try {
            Document doc = Document::Parse(ReadText(file), file);
            Value root = doc.Root();
            if (path == "scenes/build") {
                auto scenes = root.Find("scenes");
                if (!scenes || !scenes->IsArray()) {
                    errors.push_back(file + ": expected {\"scenes\": [paths]}");
                    continue;
                }
                if (scenes->Size() == 0) errors.push_back(file + ": the build list names no scene");
                for (std::size_t i = 0; i < scenes->Size(); ++i) {
                    Value s = scenes->At(i);
                    if (!s.IsString() || !fs::exists(FilePath(s.AsString())))
                        errors.push_back(file + ": scene " + s.Dump() + " does not exist");
                }
                continue;
            }
            // The kind of file is told by its keys, in this order: "objects" makes a scene, "type"
            // without "components" an asset, and the rest a template. A root that is no object
            // also ends up with the template builder, which rejects it with a message.
            if (root.IsObject() && root.Has("objects")) {
                // A scene: every root object, references among them.
                ObjectStore store;
                Value objects = *root.Find("objects");
                if (!objects.IsArray()) {
                    errors.push_back(file + ": \"objects\" is an array of objects");
                    continue;
                }
                Object& holder = store.Create("");
                for (std::size_t i = 0; i < objects.Size(); ++i) {
                    try {
                        BuildObject(objects.At(i), store, &holder, ctx, "");
                    } catch (const ContentError& e) {
                        ctx.Report(e);
                    }
                }
                ctx.SetReferenceRoot(&holder);
                ctx.ResolveReferences();
            } else if (root.IsObject() && root.Has("type") && !root.Has("components")) {
                // The result is dropped, but content it names is loaded through the usual loaders
                // and stays in the cache.
                BuildAsset(path, ctx);
            } else {
                BuildTemplate(path, ctx);
            }
        } catch (const ContentError& e) {
            // A Fail thrown out of a builder joins the errors already collected for this file
            // before they are copied out below.
            ctx.Report(e);
        }
        errors.insert(errors.end(), ctx.errors().begin(), ctx.errors().end());
    }
    return errors;
}

}  // namespace engine
