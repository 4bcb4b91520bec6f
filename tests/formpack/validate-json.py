#!/usr/bin/python3
"""Validates JSON documents against a JSON Schema with a real validator.

Usage: validate-json.py SCHEMA DOCUMENT...
Checks SCHEMA against its own meta-schema (exit 2 when it is not a valid schema), then prints
one line per DOCUMENT: "valid", or "invalid: " and the validator's first message.
"""
import json
import sys

import jsonschema


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        schema = json.load(f)
    validator_class = jsonschema.validators.validator_for(schema)
    try:
        validator_class.check_schema(schema)
    except jsonschema.exceptions.SchemaError as e:
        print("schema: %s" % e.message)
        return 2
    validator = validator_class(schema)
    for path in sys.argv[2:]:
        with open(path, encoding="utf-8") as f:
            document = json.load(f)
        error = jsonschema.exceptions.best_match(validator.iter_errors(document))
        print("valid" if error is None else "invalid: %s at %s" % (error.message, "/".join(map(str, error.absolute_path))))
    return 0


sys.exit(main())
