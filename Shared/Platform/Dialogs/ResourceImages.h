#pragma once
// The images of the language resource library by numeric id, from the
// current resource module (ResourceLibrary.h):
//   icons    "icons/<id>.png", one image at the size the library made it;
//   bitmaps  "bitmaps/<id>.png"; an image list is one bitmap of equal images
//            side by side, cut here into its images;
//   cursors  "cursors/<id>.png", the hot spot in the PNG text keys "HotX" and
//            "HotY".
// A missing image answers null (a null icon or image, an empty list) or the
// caller's fallback cursor, so a window still opens; the resource check run
// by CTest makes sure every id the program names is there.

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <vector>

class QAbstractButton;

namespace qmt_platform {

QIcon LoadResIcon(int id);
QImage LoadResBitmap(int id);

// The images of an image list, imageWidth pixels wide each (a trailing
// part narrower than that is dropped); pixels of magenta (0xFF00FF) become
// transparent, as in the hand-drawn bitmaps.
std::vector<QPixmap> LoadResImageList(int id, int imageWidth);

// The icon of one image of a list: `normal` as the normal image and, when
// not negative, `selected` as the image of a selected item. Null when the
// image is not in the list.
QIcon ImageListIcon(const std::vector<QPixmap>& images, int normal, int selected = -1);

// A cursor of the library; the fallback shape when it is missing.
QCursor LoadResCursor(int id, Qt::CursorShape fallback);

// Shows the icon on the button in place of its text; the text becomes the
// tool tip when the button has none, so the button still says what it
// does. A missing icon leaves the button as it is and answers false.
bool SetButtonIcon(QAbstractButton* button, int iconId, QSize size = QSize());

} // namespace qmt_platform
