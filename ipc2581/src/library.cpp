// IpcExchange is the model and writer libraries linked whole into one shared library; what it
// exports is what their headers mark with IPCEXCHANGE_API. This unit only names the deliverable.

#include "ipc2581/export_macro.h"

extern "C" IPCEXCHANGE_API const char* IpcExchangeVersion() { return "16.2"; }
