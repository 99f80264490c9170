"""Checks each JSON explanation named on the command line against the
schema given first (the explanation's schema in docs/)."""
import json
import sys

import jsonschema


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    failed = False
    for name in sys.argv[2:]:
        with open(name, encoding="utf-8") as f:
            document = json.load(f)
        for error in validator.iter_errors(document):
            failed = True
            print(f"{name}: {'/'.join(map(str, error.absolute_path))}: {error.message}")
    if len(sys.argv) < 3:
        print("no document to check")
        failed = True
    sys.exit(1 if failed else 0)


main()
