"""A private FTP server for the tests: one user, one root folder, loopback.

Everything comes from the environment (never the command line, where other
users could read the password): ZARCOVIA_FTP_USER, ZARCOVIA_FTP_PASSWORD,
ZARCOVIA_FTP_ROOT, ZARCOVIA_FTP_PORT. Run under /usr/bin/python3, which has
Debian's pyftpdlib.
"""
import logging
import os

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    user = os.environ.pop("ZARCOVIA_FTP_USER")
    password = os.environ.pop("ZARCOVIA_FTP_PASSWORD")
    root = os.environ["ZARCOVIA_FTP_ROOT"]
    port = int(os.environ["ZARCOVIA_FTP_PORT"])

    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.banner = "zarcovia test FTP"
    logging.basicConfig(level=logging.WARNING)
    server = FTPServer(("127.0.0.1", port), handler)
    server.serve_forever()


if __name__ == "__main__":
    main()
