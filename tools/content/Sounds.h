#pragma once
// The sound effects and music, synthesised (additive, FM and noise voices under
// envelopes) and encoded as Ogg Vorbis: input/sounds.txt names each effect and its
// recipe, input/music.txt each music loop and its chords; loops end on a bar line.

namespace Varnel5Content {

class ContentContext;
class ResourceIndex;

bool GenerateSounds(ContentContext const& context, ResourceIndex& resources);

} // namespace Varnel5Content
