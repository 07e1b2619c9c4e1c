#pragma once
// Sprites: named pictures with their pixel sizes. The registry is shared by every world, like
// the component registry. The sprites of the default content folder (sprites.json) are added
// the first time a scene names a sprite the registry does not know; tests and tools may add
// their own at any time.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/reflect/described.h"

namespace engine {

struct Sprite {
    std::string name;
    int texture_width = 0;  // the texture that holds the sprite
    int texture_height = 0;
    int width = 0;  // the sprite's own rectangle within it
    int height = 0;
};

class SpriteRegistry {
  public:
    static SpriteRegistry& instance();

    // Adds a sprite, or updates the one of the same name (pointers to it stay valid).
    const Sprite& add(Sprite sprite);
    const Sprite* find(std::string_view name) const;
    // find(), after adding the default content folder's sprites.json if that has not been
    // read yet (again after the folder changes). A broken file is a ContentError naming it.
    const Sprite* find_in_content(std::string_view name);

    // Adds the sprites of a content list:
    //   [{"name": "star", "texture": [256, 128], "size": [64, 64]}, ...]
    // ("size" defaults to the texture's size). Throws a ContentError naming `file`, having
    // added none of them.
    void load(const Json& list, const std::string& file);

  private:
    std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites_;
    std::filesystem::path content_read_;  // the content folder whose sprites.json was read
};

// A sprite field is written as its name; null for none.
template <>
struct FieldTraits<const Sprite*> {
    static Json write(const Sprite* v, const WriteContext&);
    static void read(const Json& j, const Sprite*& v, ReadContext& c);
};

}  // namespace engine
