#pragma once
// The short sound effects, one function each, named by their linkage names.

#include "sound.h"

namespace sfx {

Sound makeArrowsnd();  // soft click of an arrow or a close button
Sound makeCollect();   // pickup chime
Sound makeDoor();      // creaking wooden door or lid
Sound makeFix();       // an item snapping into place
Sound makeCorrect();   // a puzzle solved
Sound makeType();      // a key tap
Sound makeSwap();      // a card turned over
Sound makeBut();       // a machine's push button
Sound makeCong();      // the victory fanfare

}  // namespace sfx
