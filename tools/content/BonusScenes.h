#pragma once
// The four bonus scenes of input/bonus.txt: each scene's room, the pairs of items of every
// play mode it is played in, with their names, and the pockets the round reads (the prize of
// every mode, the BUILD and COMBINE boards and the finished BUILD picture), written as the
// scene store properties/bonusscenes.xml and the sections of resources/bonusscenes.xml.

namespace Varnel5Content {

class ContentContext;

/// The scene store and the section file, relative to the data folder.
constexpr char const* BONUS_STORE = "properties/bonusscenes.xml";
constexpr char const* BONUS_SECTIONS = "resources/bonusscenes.xml";

/// The Debian packages whose files the bonus scenes are drawn from.
constexpr char const* BONUS_SOURCE_PACKAGES[] = {"fonts-noto-color-emoji", "openclipart-svg", "fonts-lobster"};

/// Writes its own store and sections only, so that it may run beside the other generators.
bool GenerateBonusScenes(ContentContext const& context);

} // namespace Varnel5Content
