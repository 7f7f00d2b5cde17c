#!/usr/bin/env bash
# Brings every translation (resources/translations/torvane_*.ts) up to date with the window's
# texts: new texts are added unfinished, changed ones are marked so, gone ones are kept as
# obsolete. Run it after changing a text of the window; then translate what is unfinished
# (Qt Linguist, or by hand in the XML) and commit the .ts file. A new language is a new file:
#   scripts/update-translations.sh resources/translations/torvane_de.ts
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=/usr/lib/qt6/bin/lupdate
[ -x "$lupdate" ] || { echo "update-translations: $lupdate is missing: run scripts/setup-deps.sh" >&2; exit 1; }
files=("$@")
[ ${#files[@]} -gt 0 ] || files=(resources/translations/torvane_*.ts)
for ts in "${files[@]}"; do
  language=$(basename "$ts" .ts)
  language=${language#torvane_}
  # Tr and TrBytes (widgets/Translation.h) take translate()'s arguments.
  "$lupdate" -no-ui-lines -locations none -tr-function-alias translate+=Tr,translate+=TrBytes \
    -source-language ja -target-language "$language" window widgets -ts "$ts"
done
