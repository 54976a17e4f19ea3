// The map generator's work once a map description is loaded: it writes the map's zone mesh, its
// scenario (areas and game-design items), its map information (bounds, roads, movement layers) and
// its vision cache, each with the writer that lives
// beside the engine's reader of that format, through the virtual file system (the description's
// file names use the map's mount alias, "DATASMAP"). The terrain registry must be up before the
// description loads, so that the terrain types enter the vision cache's signature as they do when
// the game loads the map.
#pragma once

#include <string>

namespace Qelvane::MapGen {

class TMapDescription;

// Writes every file of the map. False with the reason when a part of the description is missing
// or a file cannot be saved.
bool GenerateMapFiles(const TMapDescription &map, std::string &error);

} // namespace Qelvane::MapGen
