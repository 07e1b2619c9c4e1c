#pragma once
// The content command behind `morvath --update-content`: keeps the authors' derived texts of
// the records in step with the values they summarise.
#include <filesystem>

// Recomputes `min` and `max` of every gun record in `guns_file` and rewrites the file in its
// canonical layout when anything changed. Returns whether the file was rewritten; a content
// error is written to the error log and leaves the file as it was (returns false, sets `ok`).
bool UpdateGunSummaries(const std::filesystem::path& guns_file, bool& ok);
