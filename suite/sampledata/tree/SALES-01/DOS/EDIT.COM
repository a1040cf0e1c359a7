EDIT.COM of Northgate DOS 5.0: a sample file of the Corvane sample inventory.
