COMMAND.COM of Northgate DOS 6.2: a sample file of the Corvane sample inventory.
