// The module's five exports, for a host that links it or looks them up by name.
#pragma once

#include "verdiq/com.h"

// The Windows headers have declared the first two already.
extern "C" {

// The class factory of CLSID_Verdiq or CLSID_QKey. Nothing has to be registered for this.
HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object);
// S_FALSE while an object lives, and for good once the module has made a frame of its own.
HRESULT DllCanUnloadNow();
// Registers both classes for CoCreateInstance, for the whole machine.
HRESULT DllRegisterServer();
// Takes that back.
HRESULT DllUnregisterServer();
// Either of the two; with the command line "user", for the current user alone.
HRESULT DllInstall(BOOL install, const OLECHAR* command_line);

}  // extern "C"
