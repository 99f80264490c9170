#xtranslate TWICE<v>=>-TWICE 5F
TWICE 5
