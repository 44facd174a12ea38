// Every QtWidgets header includes this one first. The core-only build puts this folder ahead of Qt's
// own, so a widget header reached by any path stops that build here.
#error "QtWidgets is not available to the widget-free core (TARUMO_CORE_ONLY)"
