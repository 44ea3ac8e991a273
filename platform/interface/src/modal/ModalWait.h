// Waiting for a modal answer (an alert's button, a pop-up menu's choice)
// from any thread. A window's own thread keeps its lock while it waits,
// as the platform's did, but its window still draws and still tells the
// test display that it has handled what it was sent.
#ifndef _VX_MODAL_WAIT_H
#define _VX_MODAL_WAIT_H

#include <OS.h>

namespace BPrivate {

// Acquires the semaphore; B_OK, or the error that ended the wait.
status_t ModalWait(sem_id sem, bigtime_t timeout = B_INFINITE_TIMEOUT);

}

#endif
