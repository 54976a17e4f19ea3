"""The scripts' warning, put in the built-in namespace as `warning` when a battle starts."""

import _manager


def warning_dialog(*texts):
    """Sends the texts, one line, to the engine's warning channel."""
    _manager.policeman_warning.write(" ".join(str(text) for text in texts) + "\n")
