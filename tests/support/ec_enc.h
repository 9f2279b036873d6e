#pragma once
// The character of each slot of the T1 encoding, as TeX Live's ec.enc gives it in its comments,
// read independently of Rastrum's own encoding reader.
#include <map>

namespace rastrum::testing {

// ec.enc says in a comment on each entry which character its slot holds: "/Lslash % 0x8A U+0141",
// or, where the slot's code is the character's (ASCII, Latin-1), the slot alone: "/A % 0x41".
// Entries whose comment gives no single character ("______", "(U+1E9E, ...") are left out.
std::map<int, char32_t> CharactersOfEcEnc();

}  // namespace rastrum::testing
