#pragma once

// The balanced load as one row: the rotor, its places, the tubes and where they go. rotaglen-cli
// balance prints it as a table, CSV or JSON, and the page's module passes it on beside the picture
// it draws, so that both give the same places in the same words.

#include <string>

#include "planner/Answer.h"
#include "planner/LoadPicture.h"
#include "planner/Result.h"

namespace rotaglen::planner {

// `tubes` equal tubes in the `places` places of `rotorName`: the columns rotor, places, tubes,
// positions (the places to load, ascending, a space between) and load (an X for a loaded place and
// a "." for an empty one, from place 1 clockwise). Note "load": the load as a sentence of its own
// (LoadSentence). Refused, in PictureLoad's words, for a count of places no rotor has (about the
// places), for more tubes than places or fewer than none, and for a count of tubes that does not
// balance, whose words name the nearest that do (about the tubes).
Result<Answer> BalancedLoadAnswer(const std::string& rotorName, int places, int tubes);

} // namespace rotaglen::planner
