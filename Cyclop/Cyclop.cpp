#include "Cyclop.h"

#include <windows.h>

void TCyclop::Loaded() {
    TComponent::Loaded();
    if (FSemaphoreName.empty()) FSemaphoreName = Name;

    // Creating the semaphore and asking whether it already existed is one
    // step, so two instances starting at the same moment cannot both miss
    // each other. The handle is deliberately never closed and kept nowhere:
    // the open handle is what marks this process as the running instance
    // until it ends, and the system drops the semaphore with the last holder.
    // A creation that fails (for instance because another kind of object
    // holds the name) leaves the program running without a marker.
    SetLastError(ERROR_SUCCESS);
    HANDLE marker = CreateSemaphoreA(nullptr, 1, 2, FSemaphoreName.c_str());
    if (!marker || GetLastError() != ERROR_ALREADY_EXISTS) return;

    if (FShowMessage)
        MessageBoxA(nullptr, FMessageText.c_str(), "Information", MB_OK | MB_ICONINFORMATION);
    EndProgram();
}

void TCyclop::EndProgram() {
    // At once: no further start-up step, no destructors, no message loop.
    ExitProcess(0);
}
