/*
 * Holds the string and its look as plain fields that can be assigned directly, and ties the
 * alignment values to their names.
 */
#pragma once
// Text: a string drawn in its rectangle with a colour, a size and an alignment.
#include <string>

#include "engine/reflect/described.h"
#include "engine/ui/graphic.h"

namespace engine {

// Row by row from the top left, three to a row.
enum class TextAlignment {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight
};

class Text : public Graphic {
  public:
    static KindBit kind_bit() {
        // The first call takes a new bit and later calls return the same one; the constructor
        // marks each instance with it.
        static const KindBit k = new_kind_bit();
        return k;
    }
    Text() { mark_kind_bit(kind_bit()); }

    std::string text;
    int font_size = 40;  // canvas units
    TextAlignment alignment = TextAlignment::Center;

    void SetText(const std::string& value) { text = value; }

    ENGINE_DESCRIBED(Text)
};

}  // namespace engine

// A value added to the enum needs its name here too.
ENGINE_ENUM_NAMES(engine::TextAlignment, {engine::TextAlignment::TopLeft, "TopLeft"},
                  {engine::TextAlignment::Top, "Top"},
                  {engine::TextAlignment::TopRight, "TopRight"},
                  {engine::TextAlignment::Left, "Left"}, {engine::TextAlignment::Center, "Center"},
                  {engine::TextAlignment::Right, "Right"},
                  {engine::TextAlignment::BottomLeft, "BottomLeft"},
                  {engine::TextAlignment::Bottom, "Bottom"},
                  {engine::TextAlignment::BottomRight, "BottomRight"});
