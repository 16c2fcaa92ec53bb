#pragma once
// The damage every line-based text file can suffer (an import's delimited
// text, a configuration file), in the kinds of the damage table
// (DamageTable.h), generated from a sound file. A reader's test runs each
// damage of the generator and of its own format (a row twice, a column
// named twice, a cut inside a quoted cell, ...; named with the same kinds)
// and compares what the reader did with its own table of expected outcomes,
// which must name every damage the generator makes: a damage added here
// fails every reader's test until its table says what the reader does with
// it.
//
// The sound file is given as lines of UTF-8 text. A line may hold the
// marker "~" once in all the file: where damage inside a value goes (a
// zero byte, a byte that is no UTF-8, a control character); the sound file
// has nothing there. The last line should hold a character of two or more
// UTF-8 bytes, for the cut inside a character.

#include "DamageTable.h"

#include <string>
#include <string_view>
#include <vector>

namespace damage {

// The lines joined, each ended by lineEnd; the marker put as `atMarker`.
std::string Join(const std::vector<std::string>& lines, std::string_view lineEnd,
                 std::string_view atMarker = {});

// The damage every line-based text file can suffer, made from its sound
// lines (see the head of this file); each variant's place names the damage.
std::vector<Variant> TextDamage(const std::vector<std::string>& lines, std::string_view lineEnd = "\n");

} // namespace damage
