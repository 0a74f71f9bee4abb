#pragma once
// Which program this is, told to the desktop: the id of its desktop entry, which the taskbar and the
// compositor use to match its windows to the menu entry, and its window icon.

#include <QIcon>
#include <QString>

namespace zelm::desktop {

inline constexpr char WindowId[] = "org.zelm.Zelm";
inline constexpr char MapId[] = "org.zelm.ZelmMap";

// The icon named `id`: from the icon theme where Zelm is installed, else the copy built into the program.
QIcon ProgramIcon(const QString& id);

// Sets the application's desktop entry name and window icon to those of `id`.
void SetDesktopIdentity(const QString& id);

} // namespace zelm::desktop
