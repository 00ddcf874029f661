// The receipt form: items and payments become a receipt in the layout of `korvex3 receipt`,
// posted under a fresh idempotency key; a 202 is followed at its Location until it settles.
import { get, post, registerPath } from './api.js';
import { element, localTime, problemText, setOutcome } from './dom.js';
import { positionSum, roubles, toUnits } from './units.js';
import { describeFailure } from './words.js';

const settled = new Set(['fiscalised', 'failed', 'unknown']);
const pollEveryMs = 300;
const pollForMs = 120000;

let itemCount = 0;
// A key stays with its receipt until the service has answered, so that sending the same
// receipt again after a lost connection cannot make a second one.
let pending = null;
// The payment fields follow the total until someone types in one of them.
let paymentsTyped = false;

export function addItem(name = '', price = '') {
  itemCount += 1;
  const item = document.getElementById('item-template').content.firstElementChild.cloneNode(true);
  for (const field of item.querySelectorAll('input, select')) {
    field.id = `item-${itemCount}-${field.name}`;
    field.previousElementSibling.htmlFor = field.id;
  }
  item.querySelector('[name=name]').value = name;
  item.querySelector('[name=price]').value = price;
  item.querySelector('.remove').setAttribute('aria-label', `Remove item ${itemCount}`);
  item.querySelector('.remove').addEventListener('click', () => {
    const list = item.parentElement;
    item.remove();
    showTotal();
    (list.querySelector('input') || document.getElementById('receipt-add-item')).focus();
  });
  document.getElementById('receipt-items').append(item);
  return item;
}

// The value of a field in 1/10000 units, or null with the problem added to `problems`.
function unitsOf(text, what, problems) {
  const { units, error } = toUnits(text, what);
  if (error)
    problems.push(`${error[0].toUpperCase()}${error.slice(1)}.`);
  return error ? null : units;
}

// The receipt and its total in 1/10000 rouble, or the list of what is wrong with the form.
function readForm(form) {
  const problems = [];
  let total = 0n;
  const items = [...form.querySelectorAll('#receipt-items .item')].map((item, index) => {
    const name = item.querySelector('[name=name]').value.trim();
    const price = unitsOf(item.querySelector('[name=price]').value, `the price of item ${index + 1}`, problems);
    const quant = unitsOf(item.querySelector('[name=quant]').value, `the quantity of item ${index + 1}`, problems);
    if (!name)
      problems.push(`Item ${index + 1} has no name.`);
    if (quant === 0n)
      problems.push(`Item ${index + 1}: the quantity must be above 0.`);
    if (price !== null && quant !== null)
      total += positionSum(price, quant);
    return { tax_id: Number(item.querySelector('[name=tax_id]').value), price: Number(price), quant: Number(quant), intcode: '', name };
  });
  if (items.length === 0)
    problems.push('Add at least one item.');
  const payments = {};
  for (const [name, what] of [['cash', 'the cash payment'], ['credit', 'the card payment']]) {
    const amount = unitsOf(form.elements[name].value || '0', what, problems);
    if (amount)
      payments[name] = Number(amount);
  }
  const userName = form.elements.user_name.value.trim();
  if (!userName)
    problems.push('Give the operator name.');
  return { problems, total, receipt: { operator: { user_name: userName }, doc_kind: 1, items, payments } };
}

function showTotal() {
  const form = document.getElementById('receipt-form');
  const { total } = readForm(form);
  document.getElementById('receipt-total').textContent = `Total ${roubles(total)} ₽`;
  if (!paymentsTyped) {
    form.elements.cash.value = roubles(total);
    form.elements.credit.value = '0';
  }
}

function describeRecord(record) {
  if (record.state === 'fiscalised')
    return [true, `Receipt fiscalised: fiscal document ${record.fd_number}, ${record.fd_date ? localTime(record.fd_date) : ''}, sign ${record.fd_sign ?? ''}.`];
  if (record.state === 'failed')
    return [false, `Receipt failed: ${describeFailure(record.error) || 'the service gave no reason'}.`];
  if (record.state === 'unknown')
    return [false, `Receipt outcome unknown, do not sell it again: ${record.error?.message || 'check the register'}.`];
  return [null, `Receipt ${String(record.state).replace('-', ' ')}…`];
}

async function follow(location, outcome, keyLine) {
  const deadline = Date.now() + pollForMs;
  for (;;) {
    const { data } = await get(location);
    const [good, text] = describeRecord(data);
    setOutcome(outcome, good, text, keyLine);
    if (settled.has(data.state))
      return data;
    if (Date.now() > deadline) {
      setOutcome(outcome, null, `${text} The console stopped waiting; the journal will show how it ends.`, keyLine);
      return data;
    }
    await new Promise((resolve) => setTimeout(resolve, pollEveryMs));
  }
}

export function setUpReceiptForm(currentRegister, afterwards) {
  const form = document.getElementById('receipt-form');
  const outcome = document.getElementById('receipt-outcome');
  addItem('Чай чёрный «Байкал»', '150.00');
  showTotal();
  form.addEventListener('input', (event) => {
    if (event.target.name === 'cash' || event.target.name === 'credit')
      paymentsTyped = true;
    else
      showTotal();
  });
  document.getElementById('receipt-add-item').addEventListener('click', () => {
    addItem().querySelector('input').focus();
    showTotal();
  });
  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    const id = currentRegister();
    const { problems, receipt } = readForm(form);
    if (problems.length) {
      setOutcome(outcome, false, ...problems);
      return;
    }
    const body = JSON.stringify(receipt);
    if (!pending || pending.body !== body || pending.register !== id)
      pending = { key: crypto.randomUUID(), body, register: id };
    const key = pending.key;
    const keyLine = element('p', { className: 'key' }, `Idempotency key ${key}`);
    const button = form.querySelector('button[type=submit]');
    button.disabled = true;
    setOutcome(outcome, null, 'Sending the receipt…', keyLine);
    try {
      let answer;
      try {
        answer = await post(registerPath(id, '/receipts'), receipt, { 'Idempotency-Key': key });
      } catch (error) {
        if (error.status)
          pending = null;
        throw error;
      }
      pending = null;
      if (answer.status === 202 && answer.location)
        await follow(answer.location, outcome, keyLine);
      else
        setOutcome(outcome, ...describeRecord(answer.data), keyLine);
    } catch (error) {
      setOutcome(outcome, false, `The receipt was not taken: ${problemText(error)}`, keyLine);
    } finally {
      button.disabled = false;
      afterwards();
    }
  });
}
