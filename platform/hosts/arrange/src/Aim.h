// Points invokers at the handler their creator named.
#ifndef _ARRANGE_AIM_H
#define _ARRANGE_AIM_H

class BHandler;
class BInvoker;

namespace BPrivate {
namespace arrange {

// The invoker sends to handler from now on, once the handler belongs to a
// looper (it may join one after the control is made); without a handler
// the platform's default (the window) stays.
void AimAt(BInvoker* invoker, BHandler* handler);

}	// namespace arrange
}	// namespace BPrivate

#endif
