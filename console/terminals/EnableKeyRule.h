#pragma once
// The Enable box holds one letter: "Y" or "N", typed in either case. Backspace, Enter and Ctrl+P
// (character 16) empty it; every other typed character is dropped. Keys that type nothing (arrows,
// Tab, Escape, function keys) keep their usual meaning, so the box and the window stay usable from the
// keyboard.
#include <QString>

#include <optional>

namespace tavo::console {

struct EnableKeyOutcome {
    QString boxText;     // "Y", "N" or empty; for a dropped key, the box's text as it was
    bool passOn = false; // Enter goes on to the window after emptying the box
};

// What a key that typed `typed` does to a box holding `current`; nothing for keys that type nothing.
std::optional<EnableKeyOutcome> enableBoxKey(const QString& typed, const QString& current);

} // namespace tavo::console
