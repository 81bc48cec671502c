-- The node class of the script side. The engine fills the class with its native node
-- methods and then copies every entry of orvx.GameNode over them, so a function defined
-- here becomes a method of every node, sprite, button, label, dialog and scene.

orvx = orvx or {}
orvx.GameNode = orvx.GameNode or {}
