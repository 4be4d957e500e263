#pragma once
// The identified user on the main window: name, department, section and the photo when its file is
// there. Shared by the terminal and station handlers.
#include <QString>

namespace tavo {

class ServerObserver;
class Storage;

void ShowIdentifiedUser(Storage& storage, ServerObserver& observer, const QString& paddedId);
// Empties the user panel (a station's match that did not pass).
void ClearIdentifiedUser(ServerObserver& observer);

// Elapsed time as the request lines show it, "h:mm:ss:zzz".
QString elapsedText(qint64 milliseconds);

} // namespace tavo
