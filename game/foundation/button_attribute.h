#pragma once
// ButtonAttribute: a marker for editor fields; nothing reads it.
struct ButtonAttribute {};
