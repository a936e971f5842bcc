// The pictures of resources/varnock.qrc, compiled into the program's library. A static library
// must register its resources itself: every window that shows a picture calls this first.
#pragma once

void RegisterPictures();
