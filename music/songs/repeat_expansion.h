// Unrolling of repeats after a song has been read: every "|:n ... :|" becomes
// n passes of its events with their own times, the rest of the track moved
// behind them.
#pragma once

// Rewrites the 16 event lists of song slot slot in place and sets each
// track's loop start time from its first loop start. A track that would
// outgrow its list is cut off where the list is full.
void ExpandRepeats(int slot);
