#!/bin/sh
# Files' script "New Document from this folder": generates documents for the matter of the chosen file
# or folder, or of the folder shown when nothing is chosen (Files runs a script in that folder).
exec @VELLOX@ new-document "${1:-$PWD}"
