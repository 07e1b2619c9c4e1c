/*
 * Keeps sprites by name and fills the registry from a content folder on demand. A sprite field
 * being read asks find_in_content(), which loads the folder's list only when the name is not yet
 * known. load() checks the whole list before it hands any sprite to add(), and add() keeps each
 * sprite at a fixed address, so fields can hold plain pointers.
 */
#include "engine/ui/sprite.h"

#include "engine/reflect/registry.h"

#include <vector>

#include "engine/scene/content.h"
#include "engine/scene/json_file.h"

namespace engine {

SpriteRegistry& SpriteRegistry::instance() {
    static SpriteRegistry registry;
    return registry;
}

const Sprite& SpriteRegistry::add(Sprite sprite) {
    // The name is copied into the key before the sprite is moved from. A known name is assigned in
    // place, which keeps its address.
    auto& slot = sprites_[sprite.name];
    if (slot)
        *slot = std::move(sprite);
    else
        slot = std::make_unique<Sprite>(std::move(sprite));
    return *slot;
}

const Sprite* SpriteRegistry::find(std::string_view name) const {
    const auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second.get();
}

const Sprite* SpriteRegistry::find_in_content(std::string_view name) {
    if (const Sprite* sprite = find(name)) return sprite;
    const std::filesystem::path root = Content::default_root();
    // The folder is remembered even when it has no sprites.json, so unknown names do not go back
    // to the disk until the folder changes.
    if (content_read_ == root) return nullptr;
    const std::filesystem::path file = root / "sprites.json";
    std::error_code error;
    if (std::filesystem::is_regular_file(file, error)) load(read_json_file(file), file.string());
    content_read_ = root;  // a broken file is reported again at the next lookup
    return find(name);
}

namespace {
// [w, h] of positive whole numbers.
void read_size(const Json& j, int& w, int& h, ReadContext& c) {
    // The range is checked as long long before narrowing, so 4294967297 is refused instead of
    // wrapping to 1.
    if (!j.is_array() || j.size() != 2 || !j[0].is_number_integer() || !j[1].is_number_integer() ||
        j[0].get<long long>() <= 0 || j[1].get<long long>() <= 0 || j[0].get<long long>() > 65536 ||
        j[1].get<long long>() > 65536)
        c.fail("[width, height] in whole pixels, 1 to 65536");
    w = j[0].get<int>();
    h = j[1].get<int>();
}
}  // namespace

void SpriteRegistry::load(const Json& list, const std::string& file) {
    ReadContext c(file);
    if (!list.is_array()) c.fail("a list of sprites");
    // All or nothing: a broken entry leaves the registry as it was.
    std::vector<Sprite> read;
    for (std::size_t i = 0; i < list.size(); ++i) {
        ReadContext::Scope at(c, std::to_string(i));
        const Json& entry = list[i];
        if (!entry.is_object()) c.fail("a sprite: {\"name\", \"texture\", \"size\"}");
        // Unknown keys are refused: a misspelt "size" would otherwise pass unnoticed and leave the
        // texture's size in use.
        for (const auto& [key, value] : entry.items())
            if (key != "name" && key != "texture" && key != "size") {
                ReadContext::Scope key_at(c, key);
                c.fail("one of name, texture, size");
            }
        Sprite sprite;
        {
            ReadContext::Scope name_at(c, "name");
            if (!entry.contains("name")) c.fail("a name");
            FieldTraits<std::string>::read(entry["name"], sprite.name, c);
            if (sprite.name.empty()) c.fail("a name that is not empty");
        }
        {
            ReadContext::Scope texture_at(c, "texture");
            if (!entry.contains("texture")) c.fail("the texture's size");
            read_size(entry["texture"], sprite.texture_width, sprite.texture_height, c);
        }
        sprite.width = sprite.texture_width;
        sprite.height = sprite.texture_height;
        if (entry.contains("size")) {
            ReadContext::Scope size_at(c, "size");
            read_size(entry["size"], sprite.width, sprite.height, c);
        }
        read.push_back(std::move(sprite));
    }
    // When a name occurs twice in the list, the later entry wins.
    for (Sprite& sprite : read) add(std::move(sprite));
}

Json FieldTraits<const Sprite*>::write(const Sprite* v, const WriteContext&) {
    return v ? Json(v->name) : Json(nullptr);
}

void FieldTraits<const Sprite*>::read(const Json& j, const Sprite*& v, ReadContext& c) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (!j.is_string()) c.fail("a sprite name or null");
    // The field is assigned only once the sprite is found, so a failed read leaves its old value.
    const Sprite* sprite =
        SpriteRegistry::instance().find_in_content(j.get_ref<const std::string&>());
    if (!sprite) c.fail("a known sprite, not \"" + j.get<std::string>() + "\"");
    v = sprite;
}

}  // namespace engine
