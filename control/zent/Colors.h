#pragma once
// The colours the dialogs paint into the finger selector and their progress cells.
#include <QColor>

namespace zent {

inline const QColor kBlue{0, 102, 204};    // failed enrollment, or a finger marked other than "1"
inline const QColor kYellow{255, 255, 0};  // enrollment running
inline const QColor kLime{0, 255, 0};      // has a template
inline const QColor kCream{255, 251, 240}; // free: selection withdrawn
inline const QColor kRed{255, 0, 0};
inline const QColor kGreen{0, 128, 0};     // enrolled finger in the verification dialog

} // namespace zent
