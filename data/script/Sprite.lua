-- The sprite classes of the script side. The engine builds orvx.Sprite on the node class
-- when the first sprite is made, and orvx.Button, orvx.Label and orvx.Dialog on the
-- sprite class when the first of each is made. Those three read no script of their own,
-- so their tables must exist by then: this file runs before any of them is built.

orvx = orvx or {}
orvx.Sprite = orvx.Sprite or {}
orvx.Button = orvx.Button or {}
orvx.Label = orvx.Label or {}
orvx.Dialog = orvx.Dialog or {}
