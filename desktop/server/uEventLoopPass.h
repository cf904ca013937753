#pragma once
// The jobs of the user-interface thread that can wait for the event loop's
// next pass (a slice of work cut in slices, a frame's pictures made ahead)
// take a pass each. Qt runs every timer due in one pass: a slice due with
// the first paint of a page, or with another screen's slice, would hold the
// thread for both at once.
//
// Work cut in slices does not call this itself: TSlicedJob (uSlicedJob.h)
// takes the pass for each of its slices, and every job of this thread that
// waits for a pass runs in one (a frame's pictures made ahead included).
//
// A job that does not wait (the first paint after a change of page) claims
// its pass with ClaimEventLoopPass(): the slices due with it go to the next.
// User-interface thread only.

// True when no other job took this pass of the event loop; the pass is then
// this job's.
bool TakeEventLoopPass();
// Takes this pass whether another job had it or not.
void ClaimEventLoopPass();
