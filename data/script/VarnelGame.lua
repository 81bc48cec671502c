-- The story round's scripts: the round's scenes call these functions by name and wait for
-- the commands they send back. The rounds come with a later part of the game; until then
-- this file only makes its table, which the round's functions will hang on.

VarnelGame = VarnelGame or {}
