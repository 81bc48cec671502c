#pragma once
// The player and settings dialogs' own pictures, drawn with cairo in the interface's
// colours: a player's name line (a switch of 6 frames, the current player's line lit),
// the name field's sunken box and its text cursor, all in the section "default".

namespace Varnel5Content {

class ContentContext;
class ResourceIndex;

bool GeneratePlayerDialogArt(ContentContext const& context, ResourceIndex& resources);

} // namespace Varnel5Content
