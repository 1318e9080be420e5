#pragma once
// A game's link handed to the game, from its own command line or from a
// later start: the player sees the seed and is asked before it starts.
#include <QString>
#include <string_view>

namespace trels {

class TMain;

// Asks whether to start the game that the link text names and, on Yes,
// puts its seed and rooms option into the Config page and starts it as
// "Start This Game ->" does; on No nothing changes. A link that cannot be
// read (or "!" and the name of the reason why a later start could not read
// its own) is named in a message instead.
void OfferLinkedGame(TMain& window, std::string_view text);

// The question asked for a seed and its rooms option.
QString LinkedGameQuestion(const QString& sSeed, bool bRooms);

} // namespace trels
