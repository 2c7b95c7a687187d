"""The mintid package's tests run with the package installed from the wheel (see
wheel_test.py), beside the mintid-parse that MINTID_PARSE names, whose --json they agree with."""
import os
import sys

import pytest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sql"))


@pytest.fixture(scope="session")
def mintid_parse():
    return os.environ["MINTID_PARSE"]
