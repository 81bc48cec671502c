-- The ambient animations of the game's places (flickering lights, drifting dust, birds at
-- the window). The places that play them come with a later part of the game; until then
-- this file only makes its table.

VarnelAmbients = VarnelAmbients or {}
