#pragma once
// The one visibility macro of IpcExchange. The library is built with hidden symbols; the classes
// and functions marked with it are what a client (the layout editor, a reader tool) links to.

#define IPCEXCHANGE_API __attribute__((visibility("default")))
