#include "pictures.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares the resource's initialiser, which must be outside any namespace.
static void RegisterVarnockResource() {
    Q_INIT_RESOURCE(varnock);
}

void RegisterPictures() {
    static const bool registered = [] {
        RegisterVarnockResource();
        return true;
    }();
    (void)registered;
}
