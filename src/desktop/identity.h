#pragma once
// Which program this is, told to the desktop: the id of its desktop entry, which the taskbar and the
// compositor use to match its windows to the menu entry, and its window icon.

#include <QString>

namespace zelm::desktop {

inline constexpr char WindowId[] = "org.zelm.Zelm";
inline constexpr char MapId[] = "org.zelm.ZelmMap";

// Sets the application's desktop entry name to `id`, and its window icon to the icon named `id`: from
// the icon theme where Zelm is installed, else the copy built into the program.
void SetDesktopIdentity(const QString& id);

} // namespace zelm::desktop
